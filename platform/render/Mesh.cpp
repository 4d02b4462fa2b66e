/*
 * Holds triangle geometry and builds a few basic shapes. Vertices are the reference for the rest:
 * the attribute setters compare lengths with them, SetTriangles checks indices against them, and
 * SetVertices drops what no longer fits. Callers therefore set vertices first, as the Create
 * functions do. Input that a setter rejects is logged and leaves the mesh as it was. Front faces
 * are wound clockwise in a left-handed frame, so cross(b - a, c - a) points out of the front.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
const std::vector<std::uint32_t> kNoTriangles;
}  // namespace

Mesh::Mesh() : id_(NextMeshId()), subMeshes_(1) {}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(NextMeshId()), subMeshes_(1) {}

Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      id_(NextMeshId()),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // Attributes of equal length are kept even though the points may have moved, so normals can
    // need recalculating after a change of shape. Going from 4 to 6 vertices clears them, since
    // they no longer match one to one.
    if (normals_.size() != vertices_.size()) {
        normals_.clear();
    }
    if (uvs_.size() != vertices_.size()) {
        uvs_.clear();
    }
    if (colors_.size() != vertices_.size()) {
        colors_.clear();
    }
    for (auto& list : subMeshes_) {
        for (std::uint32_t index : list) {
            if (index >= vertices_.size()) {
                // One bad index empties the whole list, but its slot stays so that other
                // sub-meshes keep their numbers. Shrinking from 8 to 4 vertices empties a list
                // that uses index 5 and keeps one that uses 0 to 3. The break is required, because
                // clear invalidates the iterators of this loop.
                list.clear();
                break;
            }
        }
    }
    RecalculateBounds();
    Touch();
}

namespace {
template <class T>
bool CheckLength(const std::vector<T>& values, size_t vertexCount, const char* what) {
    // An empty list passes, which lets a caller remove the attribute.
    if (!values.empty() && values.size() != vertexCount) {
        Log::Error(Format("[Mesh.Set{0}] {1} values for {2} vertices; ignored", what, values.size(),
                          vertexCount));
        return false;
    }
    return true;
}
}  // namespace

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!CheckLength(normals, vertices_.size(), "Normals")) {
        return false;
    }
    normals_ = std::move(normals);
    Touch();
    return true;
}

bool Mesh::SetUvs(std::vector<Vector2> uvs) {
    if (!CheckLength(uvs, vertices_.size(), "Uvs")) {
        return false;
    }
    uvs_ = std::move(uvs);
    Touch();
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!CheckLength(colors, vertices_.size(), "Colors")) {
        return false;
    }
    colors_ = std::move(colors);
    Touch();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) {
        Log::Error(Format("[Mesh.SetSubMeshCount] count {0} is below 1; ignored", count));
        return;
    }
    subMeshes_.resize(static_cast<size_t>(count));
    Touch();
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
    if (subMesh < 0) {
        Log::Error(Format("[Mesh.SetTriangles] negative sub-mesh {0}; ignored", subMesh));
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error(Format("[Mesh.SetTriangles] {0} indices is not a whole number of triangles",
                          triangles.size()));
        return false;
    }
    // Checked in full before anything is stored, so one bad index leaves the old list in place.
    // RecalculateNormals indexes vertices_ without a check and relies on this.
    for (std::uint32_t index : triangles) {
        if (index >= vertices_.size()) {
            Log::Error(Format("[Mesh.SetTriangles] index {0} is out of range ({1} vertices)", index,
                              vertices_.size()));
            return false;
        }
    }
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) {
        // Setting sub-mesh 2 on a mesh with one list creates list 1 as well, empty.
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    }
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    Touch();
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) {
        // A reference is returned, so the empty result has to outlive the call.
        return kNoTriangles;
    }
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::Triangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& list : subMeshes_) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 2 and 5 give 2..5, not
    // 0..5.
    Vector3 min = vertices_[0];
    Vector3 max = vertices_[0];
    for (const Vector3& v : vertices_) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    bounds_.SetMinMax(min, max);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3{0.0f});
    for (const auto& list : subMeshes_) {
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const Vector3& a = vertices_[list[i]];
            const Vector3& b = vertices_[list[i + 1]];
            const Vector3& c = vertices_[list[i + 2]];
            // Clockwise triangles seen from the front, as in a left-handed frame.
            const Vector3 n = glm::cross(b - a, c - a);
            // n is left unnormalised: its length is twice the triangle's area, so larger triangles
            // weigh more in the sum. With a = (0, 0, 0), b = (0, 0, 1) and c = (1, 0, 0) it is (0,
            // 1, 0).
            normals[list[i]] += n;
            normals[list[i + 1]] += n;
            normals[list[i + 2]] += n;
        }
    }
    // Sums are kept per index, not per position, so duplicated vertices at one place keep a hard
    // edge. A vertex that no triangle uses arrives here with a zero sum.
    for (Vector3& n : normals) {
        n = Vec3::Normalized(n);
    }
    normals_ = std::move(normals);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    // Back to one empty list, as after construction; the name and id are kept.
    subMeshes_.assign(1, {});
    bounds_ = Bounds{};
    Touch();
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>("Cube");
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
    // For each face: its normal and two axes spanning it, chosen so that u x v = n.
    const Vector3 faces[6][3] = {
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Corners are not shared between faces, because a cube corner needs three different normals: 6
    // faces give 24 vertices and 36 indices.
    for (const auto& face : faces) {
        const Vector3 n = face[0];
        const Vector3 u = face[1];
        const Vector3 v = face[2];
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners) {
            // For the top face, corner (-1, -1) becomes (-0.5, 0.5, -0.5) with uv (0, 0), so the
            // cube has side 1 and is centred on the origin.
            vertices.push_back((n + u * c.x + v * c.y) * 0.5f);
            normals.push_back(n);
            uvs.push_back((c + Vector2{1.0f}) * 0.5f);
        }
        // Clockwise seen from outside (left-handed front faces).
        const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (std::uint32_t q : quad) {
            triangles.push_back(base + q);
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float size, int divisions) {
    auto mesh = std::make_shared<Mesh>("Plane");
    // With zero divisions the fractions below would divide by zero.
    divisions = std::max(divisions, 1);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
    // A row has one more vertex than it has cells: 2 divisions give 3 by 3 vertices and 4 cells.
    const int row = divisions + 1;
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(divisions);
            const float v = static_cast<float>(z) / static_cast<float>(divisions);
            vertices.push_back({(u - 0.5f) * size, 0.0f, (v - 0.5f) * size});
            normals.push_back(Vec3::Up);
            uvs.push_back({u, v});
        }
    }
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            // i is the cell's corner at low x and low z, and i + r the one a row further in z.
            // With 2 divisions, the cell at x = 0, z = 1 has i = 3 and the triangles 3, 6, 7 and
            // 3, 7, 4.
            const auto i = static_cast<std::uint32_t>(z * row + x);
            const auto r = static_cast<std::uint32_t>(row);
            // Clockwise seen from above.
            triangles.insert(triangles.end(), {i, i + r, i + r + 1, i, i + r + 1, i + 1});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices(
        {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    mesh->SetNormals(std::vector<Vector3>(4, Vec3::Back));
    mesh->SetUvs({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    // Clockwise as the camera sees it.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(int segments) {
    auto mesh = std::make_shared<Mesh>("Cylinder");
    segments = std::max(segments, 3);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    // Side: a pair of vertices per segment edge, the seam duplicated for its uvs.
    for (int i = 0; i <= segments; ++i) {
        const float angle = step * static_cast<float>(i);
        const Vector3 n{std::cos(angle), 0.0f, std::sin(angle)};
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        // Radius 0.5 and height 1, bottom vertex first, so even indices lie at the bottom and odd
        // ones at the top. The last pair repeats the first position with u = 1; reusing the first
        // pair would run the texture backwards across the final segment.
        vertices.push_back(n * 0.5f + Vector3{0.0f, -0.5f, 0.0f});
        vertices.push_back(n * 0.5f + Vector3{0.0f, 0.5f, 0.0f});
        normals.push_back(n);
        normals.push_back(n);
        uvs.push_back({u, 0.0f});
        uvs.push_back({u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<std::uint32_t>(i * 2);
        // Angle grows counter-clockwise seen from above, so outside faces wind as below.
        triangles.insert(triangles.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    // Caps need vertices of their own because their normals point up or down, not outwards. With 3
    // segments the side has 8 vertices and the caps 4 each, 16 in total.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? 0.5f : -0.5f;
        const Vector3 n = cap == 0 ? Vec3::Up : Vec3::Down;
        const auto centre = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({0.0f, y, 0.0f});
        normals.push_back(n);
        uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            const float angle = step * static_cast<float>(i);
            const Vector3 p{std::cos(angle) * 0.5f, y, std::sin(angle) * 0.5f};
            vertices.push_back(p);
            normals.push_back(n);
            uvs.push_back({p.x + 0.5f, p.z + 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // The rim closes by wrapping to its first vertex: with 3 segments, i = 2 joins centre
            // + 3 to centre + 1. No seam copy is needed, since the uvs here come from position.
            const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % segments);
            // The two caps face opposite ways, so their winding is reversed too.
            if (cap == 0) {
                triangles.insert(triangles.end(), {centre, b, a});
            } else {
                triangles.insert(triangles.end(), {centre, a, b});
            }
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

}  // namespace platform
