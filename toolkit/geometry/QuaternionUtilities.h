#pragma once
#include "platform/math/Quaternion.h"

namespace Utilities {

class QuaternionUtilities {
  public:
    QuaternionUtilities() = delete;

    // Euler angles x, y, z each drawn from the shared Random in [-180, 180], in that order.
    // Not uniform over all rotations, but repeatable for a seed.
    static platform::Quaternion RandomQuaternion();
};

}  // namespace Utilities
