/*
 * Does arithmetic, comparison and text conversion on numbers held as a 64-bit mantissa and an
 * index of thousands. Constructors, copies and operators finish in FixAlphabet, which restores the
 * normal form; UpdateNumber skips it, and addition relies on that to build a raw sum and normalise
 * it once. Comparisons read the two fields as they stand, so they count on normal operands. Digits
 * shifted out of the mantissa are gone for good. The helpers at the top keep overflow, NaN and
 * out-of-range casts defined.
 */
#include "game/numbers/BigNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace {

// The largest mantissa kept at one index: 1,000,000 is over it and becomes 1000 at the next index.
constexpr std::int64_t kMantissaLimit = 999999;

// Sums, products and negations of stored mantissas wrap rather than overflow: a mantissa only
// grows past +-999,999 through UpdateNumber, and then the arithmetic is the 64-bit one.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
// Going through unsigned keeps the smallest 64-bit value defined: it has no positive counterpart
// and comes back as itself.
std::int64_t WrappingNegate(std::int64_t a) {
    return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(a));
}
std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
std::int32_t NegateIndex(std::int32_t index) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(index));
}
// The result is unsigned because the magnitude of the smallest 64-bit value, 2^63, does not fit
// the signed type.
std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}
std::int64_t IndexMagnitude(std::int32_t index) {
    // Widened before abs, since the smallest 32-bit index has no 32-bit magnitude.
    return std::abs(static_cast<std::int64_t>(index));
}

template <class F>
std::int64_t SaturatingTruncate(F value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The largest 64-bit integer rounds up to 2^63 as a float or double, so the test must be >= :
    // 2^63 itself no longer fits.
    if (value >= static_cast<F>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= static_cast<F>(std::numeric_limits<std::int64_t>::min())) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// The letter of an index magnitude: code point magnitude + 64, so 1 is "A" and 27 is "[".
std::string Letter(std::int64_t indexMagnitude) {
    // Capped at the last Unicode code point, so four UTF-8 bytes are enough for any index.
    const std::uint32_t code =
        static_cast<std::uint32_t>(std::min<std::int64_t>(indexMagnitude + 64, 0x10FFFF));
    std::string text;
    // UTF-8, one branch per length. Magnitude 64 gives code 128, the first to need two bytes: 0xC2
    // 0x80.
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

}  // namespace

BigNumber::BigNumber(std::int64_t number, std::int32_t alphabetIndex)
    : _number(number), _alphabetIndex(alphabetIndex) {
    FixAlphabet();
}

BigNumber::BigNumber(const BigNumber& other)
    : _number(other._number), _alphabetIndex(other._alphabetIndex) {
    FixAlphabet();
}

void BigNumber::SetAlphabetIndex(std::int32_t alphabetIndex) {
    _alphabetIndex = alphabetIndex;
    FixAlphabet();
}

void BigNumber::UpdateNumber(std::int64_t number, std::int32_t alphabetIndex) {
    _number = number;
    _alphabetIndex = alphabetIndex;
}

void BigNumber::UpdateNumber(const BigNumber& other) {
    UpdateNumber(other._number, other._alphabetIndex);
}

BigNumber& BigNumber::FixAlphabet() {
    // A sign that disagrees with the index's (a sum across indices can leave one, and zero may
    // be left at a high index) is settled first, keeping the index's magnitude and so the value.
    if (_number == 0) {
        // Zero gets a single form, so zeros reached at different indices compare equal and hash
        // alike.
        _alphabetIndex = 0;
    } else if ((_number > 0 && _alphabetIndex < 0) || (_number < 0 && _alphabetIndex > 0)) {
        _alphabetIndex = NegateIndex(_alphabetIndex);
    }
    // Each step cuts the last three digits: 1,234,567 at index 0 becomes 1234 at index 1. Nothing
    // scales the other way, so a small mantissa at a high index stays as it is.
    while (_number > kMantissaLimit) {
        _number /= 1000;
        _alphabetIndex += 1;
    }
    // The mirror case, with the index moving down. Division truncates toward zero, so -1,234,567
    // becomes -1234 at index -1, the same digits as its positive twin.
    while (_number < -kMantissaLimit) {
        _number /= 1000;
        _alphabetIndex -= 1;
    }
    return *this;
}

std::int64_t BigNumber::realNumber() const {
    // 1000^7 is 10^21, past 64 bits for any positive mantissa. Index 6 can still saturate below:
    // 10 at index 6 is 10^19.
    if (_alphabetIndex > 6) {
        return std::numeric_limits<std::int64_t>::max();
    }
    const double scale = std::pow(1000.0, static_cast<double>(_alphabetIndex));
    return SaturatingTruncate(scale * static_cast<double>(_number));
}

std::string BigNumber::ToString() const {
    // The text shows thousands of the mantissa, so the letter stands for one step more than the
    // index scale: 1234 at index 1 is 1,234,000 and reads "1.234A".
    const float v = static_cast<float>(Magnitude(_number)) / 1000.0f;
    // Capped before the cast: only a mantissa stored through UpdateNumber comes near it.
    const auto w = static_cast<std::int64_t>(std::min(v, 1e18f));
    // The length of the whole part picks the decimals, for four digits in all: 123456 at index 2
    // gives 123.456, three digits, and "123.5B". The test for w < 10 also keeps log10 away from 0,
    // which a mantissa below 1000 gives.
    const int digits = w < 10 ? 1 : static_cast<int>(std::log10(static_cast<float>(w))) + 1;
    const char* sign = _number < 0 ? "-" : "";
    const char* mark = _alphabetIndex < 0 ? "_" : "";
    // A normal mantissa survives the float conversion exactly, as a float holds every integer up
    // to 2^24.
    if (_alphabetIndex == 0) {
        return platform::Format(
            "{0}{1}{2}", sign,
            platform::FloatToPositionalString(static_cast<float>(Magnitude(_number))), mark);
    }
    const std::string letter = Letter(IndexMagnitude(_alphabetIndex));
    switch (digits) {
        case 1:
            return platform::Format("{0}{1:F3}{2}{3}", sign, v, letter, mark);
        case 2:
            return platform::Format("{0}{1:F2}{2}{3}", sign, v, letter, mark);
        case 3:
            return platform::Format("{0}{1:F1}{2}{3}", sign, v, letter, mark);
        default:
            // Only a mantissa stored through UpdateNumber is this long.
            return platform::Format("{0}{1}{2}", sign, platform::FloatToPositionalString(v), mark);
    }
}

std::optional<BigNumber> BigNumber::Parse(std::string_view text) {
    // Built once, on the first call. The search is not anchored, so it takes the first run it
    // finds: "x12C" gives 12 and "C".
    static const std::regex pattern("([0-9.]+)([A-Za-z]*)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, pattern)) {
        return BigNumber(0, 0);
    }
    const std::string digits = match[1].str();
    const std::string letters = match[2].str();
    std::int64_t mantissa = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), mantissa);
    // from_chars stops at a dot without an error: "1.5" yields 1 with the end short of the run, so
    // the end has to be checked too.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        platform::Log::Warning(
            "[BigNumber.Parse] \"{0}\": \"{1}\" is not a 64-bit integer; no number is made",
            std::string(text), digits);
        return std::nullopt;
    }
    // The inverse of Letter, from the first letter alone: "C" is 67 and gives 3, "a" is 97 and
    // gives 33. The constructor then normalises, so "1234567A" becomes 1234 at index 2.
    const std::int32_t index = letters.empty() ? 0 : static_cast<unsigned char>(letters[0]) - 64;
    return BigNumber(mantissa, index);
}

std::int32_t BigNumber::GetHashCode() const {
    const auto bits = static_cast<std::uint64_t>(_number);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^
                                     static_cast<std::uint32_t>(bits >> 32) ^
                                     static_cast<std::uint32_t>(_alphabetIndex));
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    const std::int64_t ma = IndexMagnitude(a._alphabetIndex);
    const std::int64_t mb = IndexMagnitude(b._alphabetIndex);
    BigNumber sum;
    // Magnitudes are compared because a negative operand carries a negative index: 5 at index 2
    // plus -3 at index -2 share a scale and give 2 at index 2.
    if (ma == mb) {
        const std::int64_t total = WrappingAdd(a._number, b._number);
        const auto magnitude = static_cast<std::int32_t>(ma);
        sum.UpdateNumber(total, total == 0 ? 0 : total < 0 ? NegateIndex(magnitude) : magnitude);
    } else {
        const BigNumber& larger = ma > mb ? a : b;
        const BigNumber& smaller = ma > mb ? b : a;
        // Two steps apart the smaller one is below a thousandth of the larger: it is dropped.
        const std::int64_t carried = std::abs(ma - mb) == 1 ? smaller._number / 1000 : 0;
        // For 1500 at index 1 plus 2500 at index 0, 2 is carried and the sum is 1502 at index 1;
        // the remaining 500 is lost.
        sum.UpdateNumber(WrappingAdd(larger._number, carried), larger._alphabetIndex);
    }
    // Also settles a sign that flipped: 1 at index 1 plus -5000 at index 0 leaves -4 at index 1,
    // which becomes -4 at index -1.
    return sum.FixAlphabet();
}

BigNumber operator+(const BigNumber& a, std::int64_t c) {
    return a + BigNumber(c, 0);
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    // Mantissa and index are negated together, so the operand stays normal and addition does the
    // rest.
    return a + BigNumber(WrappingNegate(b._number), NegateIndex(b._alphabetIndex));
}

BigNumber operator-(const BigNumber& a, std::int64_t c) {
    return a + BigNumber(WrappingNegate(c), 0);
}

BigNumber operator*(const BigNumber& a, std::int32_t k) {
    // A negative factor flips only the mantissa; the constructor turns the index to match, so 5 at
    // index 2 times -2 is -10 at index -2.
    return BigNumber(WrappingMultiply(a._number, k), a._alphabetIndex);
}

BigNumber operator*(const BigNumber& a, float f) {
    // The fraction is cut, not carried to a lower index: 5 at index 1 times 0.5 is 2 at index 1.
    return BigNumber(SaturatingTruncate(static_cast<float>(a._number) * f), a._alphabetIndex);
}

bool operator>(const BigNumber& a, const BigNumber& b) {
    // The signed index can decide before the mantissa because it carries the number's sign: -5 at
    // index -1 ranks below 3 at index 0, and of two negative numbers the one further from zero has
    // the lower index.
    if (a._alphabetIndex != b._alphabetIndex) {
        return a._alphabetIndex > b._alphabetIndex;
    }
    return a._number > b._number;
}

bool operator<(const BigNumber& a, const BigNumber& b) {
    if (a._alphabetIndex != b._alphabetIndex) {
        return a._alphabetIndex < b._alphabetIndex;
    }
    return a._number < b._number;
}

bool operator>=(const BigNumber& a, const BigNumber& b) {
    return a == b || a > b;
}

bool operator<=(const BigNumber& a, const BigNumber& b) {
    return a == b || a < b;
}

bool operator>(const BigNumber& a, std::int64_t c) {
    if (a._alphabetIndex > 0) {
        return true;
    }
    // A normal number with a negative index is itself negative, so it cannot exceed a c of zero or
    // more.
    if (a._alphabetIndex < 0 && c >= 0) {
        return false;
    }
    return a._number > c;
}

bool operator<(const BigNumber& a, std::int64_t c) {
    if (a._alphabetIndex > 0) {
        return false;
    }
    if (a._alphabetIndex < 0 && c >= 0) {
        return true;
    }
    return a._number < c;
}

bool operator>=(const BigNumber& a, std::int64_t c) {
    if (a._alphabetIndex > 0) {
        return true;
    }
    return a._alphabetIndex == 0 ? a._number >= c : a._number > c;
}

bool operator<=(const BigNumber& a, std::int64_t c) {
    if (a._alphabetIndex > 0) {
        return false;
    }
    return a._alphabetIndex == 0 ? a._number <= c : a._number < c;
}

bool operator>(std::int64_t c, const BigNumber& a) {
    // A negative index needs no case of its own when c is zero or more: the mantissa is negative
    // then, and the plain comparison already answers true.
    return a._alphabetIndex > 0 ? false : a._number < c;
}

bool operator<(std::int64_t c, const BigNumber& a) {
    return a._alphabetIndex > 0 ? true : a._number > c;
}

bool operator>=(std::int64_t c, const BigNumber& a) {
    if (a._alphabetIndex > 0) {
        return false;
    }
    return a._alphabetIndex == 0 ? a._number <= c : a._number < c;
}

// Runs the same tests as a >= c with the sides exchanged, so the two must change together.
bool operator<=(std::int64_t c, const BigNumber& a) {
    if (a._alphabetIndex > 0) {
        return true;
    }
    return a._alphabetIndex == 0 ? a._number >= c : a._number > c;
}
