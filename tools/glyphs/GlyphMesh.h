#pragma once
// Extruded glyph meshes in the form the renderer's mesh assets take.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "tools/glyphs/Outline2D.h"

namespace tools {

struct MeshData {
    std::vector<glm::dvec3> positions;
    std::vector<glm::dvec3> normals;
    std::vector<glm::dvec4> colors;  // empty, or one per position
    std::vector<std::uint32_t> indices;

    // Appends the other mesh; colours are filled with white where one side has none.
    void Append(const MeshData& other);
    void Translate(const glm::dvec3& by);
    double FaceArea(const glm::dvec3& normal) const;
};

struct ExtrudeOptions {
    double frontZ = -0.15;  // the face towards a camera looking along +z
    double backZ = 0.15;
    // Neighbouring wall pieces bending less than this share a normal, so curves look round.
    double smoothDegrees = 40.0;
};

// Front and back faces from the triangulated shape and a wall along every contour; triangles
// are clockwise seen from outside, as the renderer's front faces are.
MeshData Extrude(const Shape& shape, const ExtrudeOptions& options);

// {"vertices", "normals", ["colors"], "triangles"} with positions rounded to `decimals`.
nlohmann::json MeshToJson(const MeshData& mesh, int decimals = 4);

}  // namespace tools
