#pragma once
#include "platform/math/Vector.h"

namespace Utilities {

class VectorUtilities {
  public:
    VectorUtilities() = delete;

    // The foot of the perpendicular from point onto the infinite line through begin and end;
    // begin itself when the two coincide.
    static platform::Vector3 GetNearestPointOnLine(const platform::Vector3& point,
                                                   const platform::Vector3& begin,
                                                   const platform::Vector3& end);
    // How far along a..b the projection of value lies, clamped to [0, 1]; 0 when a and b
    // coincide.
    static float InverseLerp(const platform::Vector3& a, const platform::Vector3& b,
                             const platform::Vector3& value);
};

}  // namespace Utilities
