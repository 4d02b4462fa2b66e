/*
 * Draws a random 2D vector one component at a time; separate statements keep x before y, so seeded
 * sequences stay repeatable.
 */
#include "toolkit/geometry/Vector2Utilities.h"

#include "platform/core/Random.h"

namespace Utilities {

platform::Vector2 Vector2Utilities::RandomRange(const platform::Vector2& min,
                                                const platform::Vector2& max) {
    const float x = platform::Random::Range(min.x, max.x);
    const float y = platform::Random::Range(min.y, max.y);
    return {x, y};
}

}  // namespace Utilities
