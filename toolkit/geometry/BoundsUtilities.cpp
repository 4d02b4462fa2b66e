/*
 * Combines and resizes axis-aligned boxes and intersects a line with one. The list merge folds the
 * two-box merge over its input, and the uniform scale goes through the per-axis one, so each rule
 * is kept in one place.
 */
#include "toolkit/geometry/BoundsUtilities.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace Utilities {

using platform::Bounds;
using platform::Vector3;

Bounds BoundsUtilities::MergeBounds(const Bounds& b1, const Bounds& b2) {
    return Bounds::FromMinMax(glm::min(b1.Min(), b2.Min()), glm::max(b1.Max(), b2.Max()));
}

Bounds BoundsUtilities::MergeBounds(const std::vector<Bounds>& bounds) {
    if (bounds.empty()) {
        platform::Log::Error("[BoundsUtilities.MergeBounds] no bounds to merge");
        return Bounds{};
    }
    // Starts from the first box, because an empty box at the origin would stretch the result to
    // include the origin.
    Bounds merged = bounds.front();
    for (size_t i = 1; i < bounds.size(); ++i) {
        merged = MergeBounds(merged, bounds[i]);
    }
    return merged;
}

Bounds BoundsUtilities::Scale(const Bounds& bounds, const Vector3& scale) {
    // The centre is kept, so a box from 0 to 2 scaled by 2 spans -1 to 3.
    return Bounds{bounds.center, scale * (bounds.Max() - bounds.Min())};
}

Bounds BoundsUtilities::Scale(const Bounds& bounds, float scale) {
    return Scale(bounds, Vector3(scale));
}

bool BoundsUtilities::TryHitRayIntersection(const Bounds& box, const Vector3& origin,
                                            const Vector3& direction, RayIntersectionInfo& info) {
    info = RayIntersectionInfo{};
    const Vector3 min = box.Min();
    const Vector3 max = box.Max();
    // The range of t still inside every slab seen so far; it starts unlimited and each axis can
    // only narrow it.
    float nearest = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0.0f) {
            // Dividing would give 0/0 for an origin on a face; decide the axis directly.
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) {
                return false;
            }
            continue;
        }
        const float t1 = (min[axis] - origin[axis]) / direction[axis];
        const float t2 = (max[axis] - origin[axis]) / direction[axis];
        // The smaller of t1 and t2 is the entry whichever way the direction points. For a slab
        // from 0 to 1, origin -1 and direction 2 give 0.5 and 1.
        nearest = std::fmax(nearest, std::fmin(t1, t2));
        farthest = std::fmin(farthest, std::fmax(t1, t2));
    }
    if (nearest > farthest) {
        return false;
    }
    info.Near = nearest;
    info.Far = farthest;
    return true;
}

}  // namespace Utilities
