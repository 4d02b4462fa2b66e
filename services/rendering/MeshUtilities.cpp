/*
 * Finds the mesh vertex nearest to a point with a linear scan over all vertices.
 */
#include "services/rendering/MeshUtilities.h"

#include <glm/geometric.hpp>
#include <limits>

namespace Utilities {

MeshUtilities::Attribute MeshUtilities::GetClosestVertexAttributes(const platform::Mesh& mesh,
                                                                   const platform::Vector3& point) {
    const auto& vertices = mesh.Vertices();
    // Stays 0 if no distance compares below infinity, as with NaN coordinates.
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const platform::Vector3 d = vertices[i] - point;
        // Squared distances sort like true ones, so no root is needed: an offset of (1, 2, 2)
        // counts as 9 instead of 3.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return Attribute(vertices[best], mesh.Normals()[best]);
}

}  // namespace Utilities
