/*
 * Turns numbers and composite format strings into text. Each FormatArg renders its general text
 * when it is built and keeps the number beside it, so that Render can go back to the number for a
 * fixed-point style. FormatList walks the format once, copying plain characters and putting
 * rendered arguments in place of the placeholders it can resolve.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/CharConv.h"

namespace platform {

std::string FloatToString(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto result = ToChars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string FloatToPositionalString(float value) {
    // ToCharsFixed gets finite values only; NaN and the infinities take their words from
    // FloatToString.
    if (!std::isfinite(value)) {
        return FloatToString(value);
    }
    // Room enough for any float written in place: the largest has 39 digits, and the smallest,
    // 1e-45, takes 47 characters.
    char buffer[64];
    auto result = ToCharsFixed(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

namespace {
std::string DoubleToString(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto result = ToChars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
}  // namespace

// The text keeps every digit; the double serves only the F styles and is exact up to 2^53.
FormatArg::FormatArg(long long v)
    : text_(std::to_string(v)), isNumber_(true), number_(static_cast<double>(v)) {}

// A float arrives widened, so it is narrowed again before printing: 0.1f gives "0.1", where its
// double would give "0.10000000149011612".
FormatArg::FormatArg(double v, bool single)
    : text_(single ? FloatToString(static_cast<float>(v)) : DoubleToString(v)),
      isNumber_(true),
      number_(v) {}

std::string FormatArg::Render(std::string_view style) const {
    if (style.empty() || !isNumber_) {
        return text_;
    }
    // F with at most two more characters; a bare "F" means two decimals, so 2.5 gives "2.50".
    // Other styles fall back to the general text.
    if ((style[0] == 'F' || style[0] == 'f') && style.size() <= 3) {
        int decimals = 2;
        if (style.size() > 1) {
            auto [ptr, ec] =
                std::from_chars(style.data() + 1, style.data() + style.size(), decimals);
            if (ec != std::errc() || ptr != style.data() + style.size()) {
                return text_;
            }
        }
        char buffer[128];
        std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, number_);
        return buffer;
    }
    return text_;
}

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{') {
            // Doubled braces stand for one: "{{0}}" comes out as "{0}" and takes no argument.
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inside = format.substr(i + 1, close - i - 1);
                std::string_view style;
                if (const size_t colon = inside.find(':'); colon != std::string_view::npos) {
                    style = inside.substr(colon + 1);
                    inside = inside.substr(0, colon);
                }
                size_t index = 0;
                auto [ptr, ec] =
                    std::from_chars(inside.data(), inside.data() + inside.size(), index);
                // The whole index must be a number within args. Otherwise only the '{' is copied
                // and the scan goes on right after it, so in "{a{0}" the inner {0} is still
                // replaced.
                if (ec == std::errc() && ptr == inside.data() + inside.size() && !inside.empty() &&
                    index < args.size()) {
                    out += args[index].Render(style);
                    i = close + 1;
                    continue;
                }
            }
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace platform
