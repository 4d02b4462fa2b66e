/*
 * Tests a circle against an axis-aligned box by the distance from its centre to the box's nearest
 * point.
 */
#include "toolkit/geometry/Intersection2D.h"

#include <glm/geometric.hpp>

namespace Orlek {

bool Intersection2D::IsIntersection(const Box2D& box, const Sphere2D& sphere) {
    // A centre inside the box clamps to itself, giving distance 0.
    const platform::Vector2 nearest = glm::clamp(sphere.Center, box.Min(), box.Max());
    return glm::distance(sphere.Center, nearest) <= sphere.Radius;
}

}  // namespace Orlek
