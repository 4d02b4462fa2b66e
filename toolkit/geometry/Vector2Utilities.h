#pragma once
#include "platform/math/Vector.h"

namespace Utilities {

class Vector2Utilities {
  public:
    Vector2Utilities() = delete;

    // Each component drawn from the shared Random in x, y order, inclusive of both ends.
    static platform::Vector2 RandomRange(const platform::Vector2& min,
                                         const platform::Vector2& max);
};

}  // namespace Utilities
