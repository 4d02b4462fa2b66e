/*
 * Measures a box's scaled x-z footprint, ignoring height: 3 by 4 world units give 0.5 * 5 = 2.5.
 */
#include "game/player/BlockFit.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace Hole {

float FootprintHalfDiagonal(const platform::BoxCollider& box) {
    const platform::Vector3 size = box.Size() * box.GetTransform().LossyScale();
    return 0.5f * std::hypot(size.x, size.z);
}

}  // namespace Hole
