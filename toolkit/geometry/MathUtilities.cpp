#include "toolkit/geometry/MathUtilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/CharConv.h"
#include "platform/math/Mathf.h"

namespace Utilities {

using platform::Mathf::Clamp;

float MathUtilities::TableCurve(float value, float a, float b, float c, float d) {
    const float rise = (Clamp(value, a, b) - a) / (b - a);
    const float fall = (Clamp(value, c, d) - c) / (d - c);
    return rise * (1.0f - fall);
}

float MathUtilities::FloorDecimalPoint(float number, int points) {
    if (!std::isfinite(number)) {
        return number;
    }
    // A float stands for the shortest decimal that reads back to it: 0.53f is 0.52999997 in
    // binary, but it is the 0.53 that was typed. Cutting the binary value (in any precision)
    // would put such inputs one step low, so the decimal digits are cut instead.
    char buffer[64];
    const auto printed = platform::ToCharsFixed(buffer, buffer + sizeof(buffer), number);
    std::string_view text(buffer, static_cast<std::size_t>(printed.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    std::string digits = std::string(whole) + std::string(fraction);
    // The number is digits x 10^-fraction.size(); keep the digits down to 10^-points.
    const long kept = static_cast<long>(whole.size()) + points;
    if (kept >= static_cast<long>(digits.size())) {
        return number;  // nothing to cut
    }
    const std::string_view dropped =
        std::string_view(digits).substr(static_cast<std::size_t>(std::max(kept, 0L)));
    const bool cutSomething = dropped.find_first_not_of('0') != std::string_view::npos;
    digits = kept > 0 ? digits.substr(0, static_cast<std::size_t>(kept)) : "0";
    if (negative && cutSomething) {
        // Toward minus infinity: one more unit in the last kept place.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            digits[i - 1] += 1;
        }
    }
    const std::string decimal =
        (negative ? "-" : "") + digits + "e" + std::to_string(-static_cast<long>(points));
    float result = 0.0f;
    platform::FromChars(decimal.data(), decimal.data() + decimal.size(), result);
    return result;
}

float MathUtilities::GetSurfaceArea(float radius) {
    return radius * 12.566371f * radius;
}

float MathUtilities::GetAngleByDirection(float horizontal, float vertical) {
    return 180.0f - (std::atan2(vertical, horizontal) * 57.29578f + 90.0f);
}

}  // namespace Utilities
