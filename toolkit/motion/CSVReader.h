#pragma once
// Comma-separated text split into rows of fields; no quoting, empty fields kept.
#include <string>
#include <string_view>
#include <vector>

class CSVReader {
  public:
    using Rows = std::vector<std::vector<std::string>>;
    // The file's lines (CR LF, LF or CR end a line), a leading UTF-8 byte-order mark dropped.
    // A file that cannot be read logs an error and gives no rows.
    static Rows ReadCsv(const std::string& path);
    // Lines end at each line feed only (a carriage return stays in the last field); text that
    // ends with a line feed gives a last row of one empty field.
    static Rows ParseCsvText(std::string_view content);
};

// Quadratic easing of a value clamped to 0..1.
class EasingFunctions {
  public:
    static float EaseInQuad(float v);
    static float EaseOutQuad(float v);
};
