#include "game/numbers/NumberUtil.h"

#include <cmath>

#include "platform/core/Format.h"

// Digits are counted and picked in integers: a float logarithm or power of ten is a digit off
// next to powers of ten and past 10^10, which would show wrong digits on a block.
int NumberUtil::CurrentDigit(std::int64_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

std::int64_t NumberUtil::GetNumberByDigit(std::int64_t n, int digit) {
    if (digit < 1) {
        return 0;
    }
    for (int i = 1; i < digit; ++i) {
        n /= 10;
        if (n == 0) {
            // Past the number's own digits (and past any 64-bit number).
            return 0;
        }
    }
    return n % 10;
}

NumberSet NumberUtil::CurrentNumberSet(std::int64_t n) {
    return NumberSet{n, 0};
}

std::string NumberUtil::CurrentNumber(std::int64_t n) {
    // Taken in float first, so the smallest 64-bit number has a magnitude too.
    const float magnitude = std::fabs(static_cast<float>(n));
    return platform::Format("{0}{1}", n < 0 ? "-" : "", magnitude);
}
