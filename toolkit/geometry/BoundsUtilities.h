#pragma once
#include <vector>

#include "platform/math/Bounds.h"

namespace Utilities {

class BoundsUtilities {
  public:
    BoundsUtilities() = delete;

    // Distances along the ray, in units of the direction's length, where it enters and
    // leaves the box. Near is negative when the origin is inside or past the box.
    struct RayIntersectionInfo {
        float Near = 0.0f;
        float Far = 0.0f;
    };

    // The smallest box holding both.
    static platform::Bounds MergeBounds(const platform::Bounds& b1, const platform::Bounds& b2);
    // The smallest box holding all; an empty list is a caller error, logged, and gives an
    // empty box at the origin.
    static platform::Bounds MergeBounds(const std::vector<platform::Bounds>& bounds);
    // Same centre, size multiplied by scale axis by axis.
    static platform::Bounds Scale(const platform::Bounds& bounds, const platform::Vector3& scale);
    // The same scale on every axis.
    static platform::Bounds Scale(const platform::Bounds& bounds, float scale);

    // Slab test of the infinite line origin + t * direction against the box. True with Near
    // and Far filled when the line crosses the box, even if the box lies wholly behind the
    // origin; false with both left at 0 otherwise. A zero direction component limits nothing
    // on that axis when the origin lies within the slab (faces included) and misses when it
    // does not.
    static bool TryHitRayIntersection(const platform::Bounds& box, const platform::Vector3& origin,
                                      const platform::Vector3& direction,
                                      RayIntersectionInfo& info);
};

}  // namespace Utilities
