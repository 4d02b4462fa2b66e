#pragma once
// Vertices and triangles for collision meshes. A plain data type until the renderer's mesh
// exists; the version changes on every edit so that a mesh collider can tell a moved mesh from
// an untouched one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

class PhysicsMesh {
  public:
    PhysicsMesh() : id_(NextId()) {}
    PhysicsMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangles)
        : id_(NextId()), vertices_(std::move(vertices)), triangles_(std::move(triangles)) {}

    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    void SetVertices(std::vector<Vector3> vertices) {
        vertices_ = std::move(vertices);
        ++version_;
    }
    void SetTriangles(std::vector<std::uint32_t> triangles) {
        triangles_ = std::move(triangles);
        ++version_;
    }
    void Clear() {
        vertices_.clear();
        triangles_.clear();
        ++version_;
    }
    // Every index is below the vertex count and the index count is a multiple of three.
    bool IsValid() const {
        if (triangles_.size() % 3 != 0) {
            return false;
        }
        for (std::uint32_t index : triangles_) {
            if (index >= vertices_.size()) {
                return false;
            }
        }
        return true;
    }

    // Meshes alive in the process, so tests can see that replaced meshes are freed.
    static long LiveCount() { return Live(); }
    ~PhysicsMesh() { --Live(); }
    PhysicsMesh(const PhysicsMesh& other)
        : id_(NextId()), vertices_(other.vertices_), triangles_(other.triangles_) {}
    PhysicsMesh& operator=(const PhysicsMesh&) = delete;

  private:
    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        ++Live();
        return next++;
    }
    static long& Live() {
        static long live = 0;
        return live;
    }

    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace platform
