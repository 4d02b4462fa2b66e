#pragma once
// A large number as a mantissa and an alphabet index that counts steps of 1000, with a short
// text form that names the magnitude by a letter ("1.234A", "12.35B"). Operators return new
// numbers and never change their operands.
//
// The value is mantissa x 1000^|index|; the index's sign only mirrors the mantissa's, so after
// normalisation a positive number has a non-negative index, a negative one a non-positive
// index, zero has index 0, and the mantissa stays within +-999,999.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class BigNumber {
  public:
    BigNumber() = default;
    BigNumber(std::int64_t number, std::int32_t alphabetIndex);
    // An integer at index 0.
    explicit BigNumber(std::int64_t number) : BigNumber(number, 0) {}
    // Copies, then normalises (a copy of a number stored by UpdateNumber comes out normal).
    BigNumber(const BigNumber& other);
    BigNumber& operator=(const BigNumber& other) = default;

    std::int64_t number() const { return _number; }
    std::int32_t alphabetIndex() const { return _alphabetIndex; }
    // Stores the index, then normalises.
    void SetAlphabetIndex(std::int32_t alphabetIndex);
    // mantissa x 1000^index as an integer (a negative index gives a fraction of the mantissa),
    // truncated and saturated to 64 bits; the largest 64-bit value for an index above 6.
    std::int64_t realNumber() const;

    // Store both fields as given, without normalising.
    void UpdateNumber(std::int64_t number, std::int32_t alphabetIndex);
    void UpdateNumber(const BigNumber& other);

    // Four significant digits and the letter of the index ("1.234A", "-123.5A_" for a negative
    // index); the plain mantissa at index 0.
    std::string ToString() const;

    // "12C" is (12, 3); text without digits is (0, 0). A run of digits with a dot, or one past
    // 64 bits, is not an integer: a warning and no number.
    static std::optional<BigNumber> Parse(std::string_view text);

    // (low 32 bits of the mantissa) ^ (high 32 bits) ^ index.
    std::int32_t GetHashCode() const;

    friend BigNumber operator+(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator+(const BigNumber& a, std::int64_t c);
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator-(const BigNumber& a, std::int64_t c);
    // The 64-bit product wraps on overflow.
    friend BigNumber operator*(const BigNumber& a, std::int32_t k);
    // In single precision, truncated and saturated to 64 bits.
    friend BigNumber operator*(const BigNumber& a, float f);

    friend bool operator==(const BigNumber& a, const BigNumber& b) {
        return a._number == b._number && a._alphabetIndex == b._alphabetIndex;
    }
    friend bool operator>(const BigNumber& a, const BigNumber& b);
    friend bool operator<(const BigNumber& a, const BigNumber& b);
    friend bool operator>=(const BigNumber& a, const BigNumber& b);
    friend bool operator<=(const BigNumber& a, const BigNumber& b);
    // Against an integer the mantissa is compared directly, unscaled; the index decides first.
    friend bool operator>(const BigNumber& a, std::int64_t c);
    friend bool operator<(const BigNumber& a, std::int64_t c);
    friend bool operator>=(const BigNumber& a, std::int64_t c);
    friend bool operator<=(const BigNumber& a, std::int64_t c);
    friend bool operator>(std::int64_t c, const BigNumber& a);
    friend bool operator<(std::int64_t c, const BigNumber& a);
    friend bool operator>=(std::int64_t c, const BigNumber& a);
    friend bool operator<=(std::int64_t c, const BigNumber& a);

  private:
    // Normalisation; returns the number itself.
    BigNumber& FixAlphabet();

    std::int64_t _number = 0;
    std::int32_t _alphabetIndex = 0;
};

template <>
struct std::hash<BigNumber> {
    std::size_t operator()(const BigNumber& n) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(n.GetHashCode()));
    }
};
