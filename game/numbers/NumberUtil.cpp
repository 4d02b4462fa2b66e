#include "game/numbers/NumberUtil.h"

#include <cmath>

#include "platform/core/Format.h"

namespace {
// 2^63 as a float: the first power that no longer fits a signed 64-bit integer.
constexpr float kInt64Limit = 9223372036854775808.0f;
}  // namespace

int NumberUtil::CurrentDigit(std::int64_t n) {
    if (n < 10) {
        return 1;
    }
    return static_cast<int>(std::log10(static_cast<float>(n))) + 1;
}

std::int64_t NumberUtil::GetNumberByDigit(std::int64_t n, int digit) {
    if (digit < 1) {
        return 0;
    }
    const float power = std::pow(10.0f, static_cast<float>(digit - 1));
    if (!(power < kInt64Limit)) {
        // No 64-bit number reaches this position.
        return 0;
    }
    const auto p = static_cast<std::int64_t>(power);
    return (n / p) % 10;
}

NumberSet NumberUtil::CurrentNumberSet(std::int64_t n) {
    return NumberSet{n, 0};
}

std::string NumberUtil::CurrentNumber(std::int64_t n) {
    // Taken in float first, so the smallest 64-bit number has a magnitude too.
    const float magnitude = std::fabs(static_cast<float>(n));
    return platform::Format("{0}{1}", n < 0 ? "-" : "", magnitude);
}
