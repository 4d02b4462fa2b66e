#pragma once
#include <algorithm>

#include "platform/math/Vector.h"

namespace Hole {

// The playfield's rectangle on the ground, in world x and z. The hole's centre stays inside it.
struct FieldBounds {
    platform::Vector2 min{0.0f};  // (x, z)
    platform::Vector2 max{0.0f};

    // A rectangle with room on both axes; a level without one leaves the hole unbounded.
    bool HasArea() const { return max.x > min.x && max.y > min.y; }
    platform::Vector3 Clamp(const platform::Vector3& p) const {
        return {std::clamp(p.x, min.x, max.x), p.y, std::clamp(p.z, min.y, max.y)};
    }
};

}  // namespace Hole
