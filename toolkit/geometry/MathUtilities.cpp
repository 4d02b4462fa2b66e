#include "toolkit/geometry/MathUtilities.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Utilities {

using platform::Mathf::Clamp;

float MathUtilities::TableCurve(float value, float a, float b, float c, float d) {
    const float rise = (Clamp(value, a, b) - a) / (b - a);
    const float fall = (Clamp(value, c, d) - c) / (d - c);
    return rise * (1.0f - fall);
}

float MathUtilities::FloorDecimalPoint(float number, int points) {
    const float factor = static_cast<float>(std::pow(10.0, points));
    return std::floor(factor * number) / factor;
}

float MathUtilities::GetSurfaceArea(float radius) {
    return radius * 12.566371f * radius;
}

float MathUtilities::GetAngleByDirection(float horizontal, float vertical) {
    return 180.0f - (std::atan2(vertical, horizontal) * 57.29578f + 90.0f);
}

}  // namespace Utilities
