#include "game/numbers/DollarUnitConversion.h"

#include <limits>

#include "platform/core/Format.h"
#include "toolkit/geometry/MathUtilities.h"

namespace Utilities {

namespace {
constexpr std::int32_t kCompactDecimals = 1;
}  // namespace

std::string DollarUnitConversion::ConvertToLabelWithUnit(float value, std::int32_t decimals) {
    std::size_t unit = 0;
    while (value >= 1000.0f && unit < _unitNames.size() - 1) {
        value /= 1000.0f;
        ++unit;
    }
    const float shown = MathUtilities::FloorDecimalPoint(value, decimals);
    return platform::FloatToPositionalString(shown) + _unitNames[unit];
}

std::string DollarUnitConversion::ConvertToLabelWithUnit(std::int64_t value,
                                                         std::int32_t decimals) {
    std::size_t unit = 0;
    std::int64_t step = 1;
    // Up to "T" at most; a negative value stays below 1000 and gets no unit.
    while (value / step >= 1000 && unit < _unitNames.size() - 1) {
        step *= 1000;
        ++unit;
    }
    std::int64_t whole = value / step;
    std::int64_t rest = value % step;
    if (rest < 0) {
        whole -= 1;  // towards minus infinity
        rest += step;
    }
    std::string text = std::to_string(whole);
    // Digits of the rest, cut (not rounded) to the decimals, trailing zeros dropped.
    std::string fraction;
    for (std::int32_t i = 0; i < decimals && step > 1; ++i) {
        step /= 10;
        fraction += static_cast<char>('0' + rest / step);
        rest %= step;
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return text + _unitNames[unit];
}

std::string CompactNumberText(std::int64_t value) {
    if (value < kCompactNumberFrom && value > -kCompactNumberFrom) {
        return std::to_string(value);
    }
    if (value < 0) {
        // The label floors toward minus infinity; shown with a sign, the digits cut toward zero.
        const std::int64_t magnitude = value == std::numeric_limits<std::int64_t>::min()
                                           ? std::numeric_limits<std::int64_t>::max()
                                           : -value;
        return "-" + DollarUnitConversion::ConvertToLabelWithUnit(magnitude, kCompactDecimals);
    }
    return DollarUnitConversion::ConvertToLabelWithUnit(value, kCompactDecimals);
}

}  // namespace Utilities
