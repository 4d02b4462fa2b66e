#pragma once
// Queries on a mesh's vertices.
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace Utilities {

namespace MeshUtilities {
struct Attribute {
    platform::Vector3 Position{0.0f};
    platform::Vector3 Normal{0.0f};
    Attribute() = default;
    Attribute(const platform::Vector3& position, const platform::Vector3& normal)
        : Position(position), Normal(normal) {}
};

// The position and normal of the vertex nearest to point, in the mesh's own frame; the first of
// equal distances wins. The mesh needs a vertex and a normal for each vertex.
Attribute GetClosestVertexAttributes(const platform::Mesh& mesh, const platform::Vector3& point);
}  // namespace MeshUtilities

}  // namespace Utilities
