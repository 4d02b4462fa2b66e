/*
 * Converts floats and doubles to text and back behind one set of functions, whichever library does
 * the work. Under Emscripten that is charconv_fallback, built on snprintf, strtof and strtod;
 * elsewhere it is std::to_chars and std::from_chars. When writing, the fallback finds the shortest
 * digits that read back, lays them out as fixed or scientific text and copies that into the
 * caller's range. When reading, it first measures the number and then converts just that part. The
 * written text has no terminating null, so callers must use the returned pointer as its end.
 */
#include "platform/core/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

namespace charconv_fallback {
namespace {

// value = (negative ? -1 : 1) * d0.d1d2... * 10^exponent, with the fewest digits that read back.
struct Decimal {
    bool negative = false;
    // Significant digits without the point: 123.45 is "12345" with exponent 2.
    std::string digits;
    int exponent = 0;
};

template <class T>
T ReadBack(const char* text) {
    // A float must go through strtof: reading a double and narrowing it would round twice and
    // could give a neighbouring value.
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// Tries one digit more each time until the text reads back as the same value. max_digits10 digits
// (9 for float, 17 for double) are enough for any finite value, so the buffer is right even if the
// loop runs to its end. Callers must deal with infinity and NaN first, as their text has no 'e' to
// stop at.
template <class T>
Decimal Shortest(T value) {
    char buffer[64];
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        // The precision of %e counts the digits after the point, hence one less than the total.
        std::snprintf(buffer, sizeof(buffer), "%.*e", precision - 1, static_cast<double>(value));
        if (ReadBack<T>(buffer) == value) {
            break;
        }
    }
    Decimal out;
    const char* p = buffer;
    // The sign is taken from the text, so negative zero keeps its minus.
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            out.digits += *p;
        }
    }
    // p stands on the 'e', and atoi takes the sign and leading zeros: "e-07" gives -7.
    out.exponent = std::atoi(p + 1);
    // One digit always stays, so zero remains "0" and Scientific has a first digit to read.
    while (out.digits.size() > 1 && out.digits.back() == '0') {
        out.digits.pop_back();
    }
    return out;
}

std::string Scientific(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1);
    }
    char exponent[16];
    // The exponent has a sign and at least two digits, as in "1e+05" and "1.5e-07".
    std::snprintf(exponent, sizeof(exponent), "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

template <class T>
std::string Fixed(const Decimal& d, T value) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent >= count - 1) {
        // A whole number: of the texts of this length that read back, the exact value is the
        // closest, which is the one the standard asks for.
        char buffer[400];
        // The largest double has 309 digits before the point, so 400 characters hold it with sign
        // and terminator.
        std::snprintf(buffer, sizeof(buffer), "%.0f", static_cast<double>(value));
        return buffer;
    }
    std::string text = d.negative ? "-" : "";
    if (d.exponent >= 0) {
        // Digits "12345" with exponent 2 give whole = 3 and the text "123.45".
        const auto whole = static_cast<std::size_t>(d.exponent) + 1;
        text.append(d.digits, 0, whole);
        text += '.';
        text.append(d.digits, whole);
    } else {
        text += "0.";
        // Digits "123" with exponent -3 need two zeros after the point: "0.00123".
        text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        text += d.digits;
    }
    return text;
}

std::to_chars_result Put(char* first, char* last, std::string_view text) {
    // Text that does not fit is not written even in part.
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// Infinity and NaN as the standard writes them.
template <class T>
bool PutSpecial(char*& first, char* last, T value, std::to_chars_result& result) {
    if (std::isfinite(value)) {
        return false;
    }
    // signbit also works for NaN, where a comparison with zero is false whatever the sign.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        result = Put(first, last, negative ? "-nan" : "nan");
    } else {
        result = Put(first, last, negative ? "-inf" : "inf");
    }
    return true;
}

template <class T>
std::to_chars_result General(char* first, char* last, T value) {
    std::to_chars_result result;
    if (PutSpecial(first, last, value, result)) {
        return result;
    }
    const Decimal d = Shortest(value);
    const std::string fixed = Fixed(d, value);
    const std::string scientific = Scientific(d);
    // The shorter text wins and a tie goes to fixed: 10000 stays "10000" against "1e+04", while
    // 100000 becomes "1e+05".
    return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

template <class T>
std::to_chars_result FixedOnly(char* first, char* last, T value) {
    std::to_chars_result result;
    if (PutSpecial(first, last, value, result)) {
        return result;
    }
    return Put(first, last, Fixed(Shortest(value), value));
}

bool IsDigit(char c) {
    // A plain range test, because std::isdigit is undefined for negative char values.
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = p[i];
        // Only the text is folded to lower case, so word must be given in lower case.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) {
            return false;
        }
    }
    return true;
}

// How far the text of a number in the general format reaches, or 0 when there is none.
std::size_t NumberLength(const char* first, const char* last) {
    const char* p = first;
    // A leading '+' or space is not accepted, although strtod would take both.
    if (p != last && *p == '-') {
        ++p;
    }
    // Must come before the test for "inf", which would otherwise match first and leave "inity"
    // unread.
    if (StartsWithNoCase(p, last, "infinity")) {
        return static_cast<std::size_t>(p + 8 - first);
    }
    if (StartsWithNoCase(p, last, "inf") || StartsWithNoCase(p, last, "nan")) {
        return static_cast<std::size_t>(p + 3 - first);
    }
    int digits = 0;
    while (p != last && IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    // Digits on either side of the point will do: "5." and ".5" are numbers, "." and "-" are not.
    if (digits == 0) {
        return 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        // q looks ahead and p moves only once an exponent digit is found, so "1e+" has length 1
        // and "2e5x" length 3.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const std::size_t length = NumberLength(first, last);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    // The copy adds the terminator strtof and strtod need and stops them at the measured end. From
    // "0x10" they see just "0", not a hexadecimal number.
    const std::string text(first, length);
    // The C functions set errno on failure but do not clear it on success, so an old ERANGE would
    // be taken for a new one.
    errno = 0;
    const T parsed = ReadBack<T>(text.c_str());
    // ERANGE may also be reported for tiny subnormal results, which are kept. Just overflow to
    // infinity and underflow to zero are errors, and value is then left unchanged.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == T(0))) {
        return {first + length, std::errc::result_out_of_range};
    }
    value = parsed;
    return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    return General(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return General(first, last, value);
}
std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return FixedOnly(first, last, value);
}
std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
    return FixedOnly(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

}  // namespace charconv_fallback

namespace {
// The web's libc++ deletes the floating-point overloads.
#if defined(__EMSCRIPTEN__)
namespace impl = charconv_fallback;
#else
namespace impl {
// A template keeps T as float or double up to the standard call. Widened to double, 0.1f would be
// written as 0.10000000149011612 instead of 0.1.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
template <class T>
std::to_chars_result ToCharsFixed(char* first, char* last, T value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
}  // namespace impl
#endif
}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    return impl::ToChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return impl::ToChars(first, last, value);
}
std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return impl::ToCharsFixed(first, last, value);
}
std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
    return impl::ToCharsFixed(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return impl::FromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return impl::FromChars(first, last, value);
}

}  // namespace platform
