/*
 * Builds extruded solids from flat shapes and writes meshes as JSON. Extrude triangulates the
 * shape once, places the result at the front and back depths, then runs a wall along the contours.
 * Positions and normals grow in step through AddVertex, so one index serves both lists. Faces and
 * walls have their own vertices, which keeps the rim between them sharp. Append joins meshes by
 * shifting indices, and MeshToJson rounds the numbers on the way out.
 */
#include "tools/glyphs/GlyphMesh.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace tools {

namespace {

using glm::dvec3;

// Adds a triangle facing `outward`, flipping its order when needed.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                 const dvec3& outward) {
    // In the engine's left-handed frame a clockwise triangle (seen from outside) has the
    // usual cross product pointing outward.
    const dvec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // A triangle with no area has a zero cross product and keeps the order it was given.
    if (glm::dot(n, outward) >= 0.0) {
        m.indices.insert(m.indices.end(), {a, b, c});
    } else {
        m.indices.insert(m.indices.end(), {a, c, b});
    }
}

std::uint32_t AddVertex(MeshData& m, const dvec3& p, const dvec3& n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Rounds to steps of 1 / scale: 0.12346 at scale 10000 becomes 0.1235, while -0.00001 would round
// to negative zero and comes out as plain 0.
double Round(double v, double scale) {
    const double r = std::round(v * scale) / scale;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

}  // namespace

void MeshData::Append(const MeshData& other) {
    // Taken before the other positions go in: after 4 own vertices, the other mesh's indices 0, 1,
    // 2 become 4, 5, 6.
    const auto base = static_cast<std::uint32_t>(positions.size());
    if (!colors.empty() || !other.colors.empty()) {
        // Has to run before positions grows, as it pads the colours up to this mesh's own vertex
        // count. Four uncoloured vertices plus three coloured ones give four whites followed by
        // the three colours.
        colors.resize(positions.size(), glm::dvec4(1.0));
        if (other.colors.empty()) {
            colors.insert(colors.end(), other.positions.size(), glm::dvec4(1.0));
        } else {
            colors.insert(colors.end(), other.colors.begin(), other.colors.end());
        }
    }
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (std::uint32_t i : other.indices) {
        indices.push_back(base + i);
    }
}

void MeshData::Translate(const glm::dvec3& by) {
    for (auto& p : positions) {
        p += by;
    }
}

// Sums the triangles whose normal lies within about 2.6 degrees (cosine 0.999) of the given one,
// which must have unit length.
double MeshData::FaceArea(const glm::dvec3& normal) const {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const dvec3& a = positions[indices[i]];
        const dvec3 n = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
        // A zero-area triangle normalizes to NaN, so the comparison fails and it adds nothing.
        if (glm::dot(glm::normalize(n), normal) > 0.999) {
            sum += glm::length(n) * 0.5;
        }
    }
    return sum;
}

// The shape should be resolved already: the faces cover the region of positive winding, but the
// walls follow the contours as given, so overlapping contours would leave walls inside the solid.
MeshData Extrude(const Shape& shape, const ExtrudeOptions& options) {
    MeshData m;
    const Triangles2D faces = Triangulate(shape);
    const dvec3 front{0.0, 0.0, -1.0};
    const dvec3 back{0.0, 0.0, 1.0};
    for (const dvec3& normal : {front, back}) {
        const double z = normal.z < 0.0 ? options.frontZ : options.backZ;
        // Front and back each get their own copy of the vertices because their normals differ;
        // base shifts the 2D indices to the current copy.
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const Point& p : faces.vertices) {
            AddVertex(m, {p.x, p.y, z}, normal);
        }
        // The 2D triangles run counter-clockwise, so their cross product points along +z; by
        // order rather than by geometry, so zero-area ones turn the same way as the rest.
        for (size_t i = 0; i + 2 < faces.indices.size(); i += 3) {
            const std::uint32_t a = base + faces.indices[i];
            const std::uint32_t b = base + faces.indices[i + 1];
            const std::uint32_t c = base + faces.indices[i + 2];
            if (normal.z > 0.0) {
                m.indices.insert(m.indices.end(), {a, b, c});
            } else {
                m.indices.insert(m.indices.end(), {a, c, b});
            }
        }
    }

    // Comparing cosines avoids an acos per point. At 40 degrees the limit is about 0.766, so a 20
    // degree bend (0.94) shares a normal and a square corner (0) is split.
    const double smoothCos = std::cos(options.smoothDegrees * std::numbers::pi / 180.0);
    for (const Contour& c : shape) {
        const size_t n = c.size();
        if (n < 3) {
            continue;
        }
        // The outward normal of edge i (from point i to i + 1): right of the direction.
        std::vector<dvec3> edgeNormals(n);
        for (size_t i = 0; i < n; ++i) {
            // Neighbouring points must differ, since a zero-length edge has no direction to
            // normalize.
            const Point d = glm::normalize(c[(i + 1) % n] - c[i]);
            // The bottom edge of a counter-clockwise square runs along +x and gets (0, -1), away
            // from the fill. On a clockwise hole the same rule points into the hole.
            edgeNormals[i] = {d.y, -d.x, 0.0};
        }
        // Per point, the wall vertex pair the edge arriving there uses and the pair the edge
        // leaving uses; the same pair where the wall bends smoothly.
        std::vector<std::uint32_t> arriving(n);
        std::vector<std::uint32_t> leaving(n);
        for (size_t i = 0; i < n; ++i) {
            const dvec3& in = edgeNormals[(i + n - 1) % n];
            const dvec3& out = edgeNormals[i];
            const dvec3 p0{c[i].x, c[i].y, options.frontZ};
            const dvec3 p1{c[i].x, c[i].y, options.backZ};
            if (glm::dot(in, out) >= smoothCos) {
                const dvec3 smooth = glm::normalize(in + out);
                // The front vertex is added first and the back one right after it, so the back
                // index is the stored one plus 1. The wall triangles below rely on this order.
                leaving[i] = arriving[i] = AddVertex(m, p0, smooth);
                AddVertex(m, p1, smooth);
            } else {
                arriving[i] = AddVertex(m, p0, in);
                AddVertex(m, p1, in);
                leaving[i] = AddVertex(m, p0, out);
                AddVertex(m, p1, out);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            // Edge i starts with the pair leaving point i and ends with the pair arriving at the
            // next point, so both ends carry a normal that fits this edge.
            const std::uint32_t a = leaving[i];
            const std::uint32_t b = arriving[(i + 1) % n];
            AddTriangle(m, a, a + 1, b + 1, edgeNormals[i]);
            AddTriangle(m, a, b + 1, b, edgeNormals[i]);
        }
    }
    return m;
}

// Positions are rounded to the given decimals, normals to three and colours to two. The triangles
// stay one flat index list, three entries per triangle, and normals must be as long as positions.
nlohmann::json MeshToJson(const MeshData& mesh, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double normalScale = 1000.0;
    nlohmann::json vertices = nlohmann::json::array();
    nlohmann::json normals = nlohmann::json::array();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        const auto& n = mesh.normals[i];
        vertices.push_back({Round(p.x, scale), Round(p.y, scale), Round(p.z, scale)});
        normals.push_back(
            {Round(n.x, normalScale), Round(n.y, normalScale), Round(n.z, normalScale)});
    }
    nlohmann::json out{{"vertices", vertices}, {"normals", normals}};
    if (!mesh.colors.empty()) {
        nlohmann::json colors = nlohmann::json::array();
        for (const auto& c : mesh.colors) {
            colors.push_back(
                {Round(c.r, 100.0), Round(c.g, 100.0), Round(c.b, 100.0), Round(c.a, 100.0)});
        }
        out["colors"] = colors;
    }
    out["triangles"] = mesh.indices;
    return out;
}

}  // namespace tools
