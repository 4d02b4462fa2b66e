#pragma once
// The GLU tessellator behind one owner: the 2D polygons' meshes and the glyph tool both fill
// flat areas through it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/math/Vector.h"

struct GLUtesselator;

namespace platform {

// Which areas count as inside, from the number of times the contours wind round them.
enum class WindingRule { Odd, NonZero, Positive, Negative, AbsGeqTwo };

// Closed contours in the plane z = 0 (seen from +z) in, triangles or the boundary of the
// filled area out. Holds one GLU tessellator and reuses it and its buffers from one run to the
// next; not for use from two threads at once.
class Tessellator {
  public:
    enum class Output {
        Triangles,  // separate triangles, in the order GLU gives them
        Boundary,   // the outlines of the filled area, as GLU gives them
    };

    struct Result {
        // The points of the contours in the order they were added, then the points GLU made
        // where edges cross.
        std::vector<glm::dvec2> vertices;
        // Triples of vertex indices, all turning the same way (counter-clockwise from +z, as
        // far as GLU promises); callers that must be sure turn them themselves.
        std::vector<std::uint32_t> triangles;
        // Closed loops of vertex indices, for Output::Boundary.
        std::vector<std::vector<std::uint32_t>> boundaries;
        // GLU's reason when it gave up; the output is then empty.
        std::string error;

        bool Failed() const { return !error.empty(); }
    };

    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // Contours collect until the next Run. The points of a contour with fewer than three keep
    // their place among the vertices but take no part in the tessellation.
    void AddContour(std::span<const glm::dvec2> points);
    void AddContour(std::span<const Vector2> points);

    // Tessellates the contours added since the last run, then forgets them. The result stays
    // valid until the next run.
    const Result& Run(WindingRule rule, Output output);

  private:
    friend struct TessellatorCallbacks;

    void BeginContour(size_t count);

    GLUtesselator* tess_ = nullptr;
    // Input points as GLU reads them (x, y, z), and where each contour starts and ends.
    std::vector<double> coordinates_;
    std::vector<size_t> contourEnds_;
    Result result_;
    Output output_ = Output::Triangles;
    std::vector<std::uint32_t> primitive_;
};

}  // namespace platform
