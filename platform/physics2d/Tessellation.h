#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

class Tessellator;

// Triangles covering an outline minus its openings.
struct Triangulation {
    std::vector<Vector2> vertices;
    std::vector<std::uint32_t> triangles;  // counter-clockwise
    // What was wrong with the input, empty when nothing was; the result stays usable.
    std::vector<std::string> problems;
};

// Path 0 is the outline, every later path an opening in it. Paths are re-oriented (outline
// counter-clockwise, openings clockwise) and filled by the positive winding rule, so an opening
// that crosses or leaves the outline only ever removes area. Paths with fewer than three points,
// no area or non-finite points are left out; an unusable outline gives no triangles.
// Results are remembered on each thread for paths that come again (TriangulationCache).
Triangulation TriangulatePaths(const std::vector<std::vector<Vector2>>& paths);
// The same, always worked out anew with the given tessellator.
Triangulation TriangulatePaths(const std::vector<std::vector<Vector2>>& paths,
                               Tessellator& tessellator);

// Twice the signed area: positive for counter-clockwise paths.
float SignedArea2(const std::vector<Vector2>& path);

}  // namespace platform
