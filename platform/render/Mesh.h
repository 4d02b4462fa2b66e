#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform {

// Vertex arrays shared by every sub-mesh, plus one triangle index list per sub-mesh (one
// material slot each). Normals, uvs and colours are optional; when present they have one entry
// per vertex. Every change bumps Version() so that a backend knows to upload again.
class Mesh {
  public:
    Mesh();
    explicit Mesh(std::string name);
    // A copy has its own identity.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the process; backends key their caches on it.
    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setting the vertices drops attributes whose length no longer matches.
    void SetVertices(std::vector<Vector3> vertices);
    // Refused with an error unless empty or one per vertex.
    bool SetNormals(std::vector<Vector3> normals);
    bool SetUvs(std::vector<Vector2> uvs);
    bool SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Three indices per triangle, each below VertexCount(); a bad list is refused with an
    // error and the sub-mesh keeps its previous triangles. Grows the sub-mesh count if needed.
    bool SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    // All sub-meshes' triangles, in order.
    std::vector<std::uint32_t> Triangles() const;

    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles of every sub-mesh.
    void RecalculateNormals();
    void Clear();

    // A unit cube centred on the origin, 24 vertices so that each face has flat normals.
    static std::shared_ptr<Mesh> CreateCube();
    // A square in the x-z plane facing +y, `size` wide, centred on the origin.
    static std::shared_ptr<Mesh> CreatePlane(float size = 10.0f, int divisions = 1);
    // Radius 0.5, height 1 along y, centred on the origin; caps facing ±y.
    static std::shared_ptr<Mesh> CreateCylinder(int segments = 24);
    // A unit square in the x-y plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> CreateQuad();

  private:
    void Touch() { ++version_; }

    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
};

}  // namespace platform
