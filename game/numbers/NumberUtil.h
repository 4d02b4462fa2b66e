#pragma once
// Digit functions over signed 64-bit numbers, as the number blocks lay them out. Logarithms and
// powers of ten are taken in single precision, so very large magnitudes are counted and split
// the way the blocks show them.
#include <cstdint>
#include <string>

// A number split into the part shown as digits and the index of its letter suffix.
struct NumberSet {
    std::int64_t number = 0;
    int alphabetIndex = 0;

    friend bool operator==(const NumberSet&, const NumberSet&) = default;
};

class NumberUtil {
  public:
    // 1 below 10 (negative numbers included), otherwise floor(log10(n)) + 1 in single precision.
    static int CurrentDigit(std::int64_t n);
    // The digit at a position (1 = units); negative numbers give -9..0, positions below 1 and
    // beyond any 64-bit power of ten give 0.
    static std::int64_t GetNumberByDigit(std::int64_t n, int digit);
    // The number unchanged, with alphabet index 0.
    static NumberSet CurrentNumberSet(std::int64_t n);
    // "-" for negative numbers, then the magnitude as a single-precision value in general form.
    static std::string CurrentNumber(std::int64_t n);

    NumberUtil() = delete;
};
