/*
 * Builds a random rotation from three separate Euler draws; the named locals fix the draw order,
 * which argument evaluation would leave open.
 */
#include "toolkit/geometry/QuaternionUtilities.h"

#include "platform/core/Random.h"

namespace Utilities {

platform::Quaternion QuaternionUtilities::RandomQuaternion() {
    const float x = platform::Random::Range(-180.0f, 180.0f);
    const float y = platform::Random::Range(-180.0f, 180.0f);
    const float z = platform::Random::Range(-180.0f, 180.0f);
    return platform::Quat::Euler(x, y, z);
}

}  // namespace Utilities
