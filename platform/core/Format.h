#pragma once
// Composite format strings as the game's log lines use them: {k} for argument k in general
// form and {k:Fn} for fixed-point with n decimals. Unknown or malformed placeholders are
// copied as they stand, so a bad format never throws.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FormatArg {
  public:
    FormatArg(const char* s) : text_(s), isNumber_(false) {}
    FormatArg(std::string_view s) : text_(s), isNumber_(false) {}
    FormatArg(const std::string& s) : text_(s), isNumber_(false) {}
    FormatArg(bool b) : text_(b ? "True" : "False"), isNumber_(false) {}
    FormatArg(int v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(long v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(long long v);
    FormatArg(unsigned v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(float v) : FormatArg(static_cast<double>(v), true) {}
    FormatArg(double v) : FormatArg(v, false) {}

    std::string Render(std::string_view style) const;

  private:
    FormatArg(double v, bool single);
    std::string text_;
    bool isNumber_ = true;
    double number_ = 0.0;
};

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatList(format, std::vector<FormatArg>{FormatArg(args)...});
}

// Shortest text that reads back as the same float, as the game prints single-precision values.
std::string FloatToString(float value);
// The same digits, always written out in place ("100000", never "1e+05"), as a number shown to
// the player reads.
std::string FloatToPositionalString(float value);

}  // namespace platform
