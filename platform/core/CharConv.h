#pragma once
// Floating-point text conversions with std::to_chars / std::from_chars semantics, for every
// standard library the game builds with. The web's library has none for floating point, so
// there the fallback below serves, made to pick the same fixed or scientific form as the
// desktop so that texts are the same everywhere.
#include <charconv>

namespace platform {

// The shortest text that reads back to the value, fixed or scientific, whichever is shorter
// (fixed on a tie), as std::to_chars(first, last, value).
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
// The shortest positional text that reads back to the value, as std::to_chars with
// std::chars_format::fixed.
std::to_chars_result ToCharsFixed(char* first, char* last, float value);
std::to_chars_result ToCharsFixed(char* first, char* last, double value);
// As std::from_chars in the general format: no leading blank or '+', no hexadecimal.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The fallback itself, built everywhere so that it is tested against the desktop's library.
namespace charconv_fallback {
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToCharsFixed(char* first, char* last, float value);
std::to_chars_result ToCharsFixed(char* first, char* last, double value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
}  // namespace charconv_fallback

}  // namespace platform
