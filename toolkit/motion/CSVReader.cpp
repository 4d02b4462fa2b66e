/*
 * Reads comma-separated text into rows of strings, from a file or from memory, and provides two
 * easing curves. Both readers cut out one line at a time and hand it to SplitFields; they differ
 * in what ends a line and in how a final line end counts.
 */
#include "toolkit/motion/CSVReader.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace {

// Gives at least one field for any line: "a,,b" yields "a", "" and "b", "a," yields "a" and "",
// and an empty line yields one empty field.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

CSVReader::Rows CSVReader::ReadCsv(const std::string& path) {
    // Binary mode keeps carriage returns as they are on every platform, so the line splitting
    // below sees the file's real bytes.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        platform::Log::Error("[CSVReader.ReadCsv] cannot read {0}", path);
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Left in place, the mark would become part of the first field and spoil comparisons with it.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    Rows rows;
    size_t start = 0;
    // A line end at the very end of the file adds no row, but a blank line between others gives a
    // row with one empty field.
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            rows.push_back(SplitFields(std::string_view(text).substr(start)));
            break;
        }
        rows.push_back(SplitFields(std::string_view(text).substr(start, end - start)));
        // CR LF must be skipped as a pair, or it would add an empty row. For "a\r\nb", end is 1
        // and the next line starts at 3.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return rows;
}

CSVReader::Rows CSVReader::ParseCsvText(std::string_view content) {
    Rows rows;
    size_t start = 0;
    while (true) {
        const size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            rows.push_back(SplitFields(content.substr(start)));
            return rows;
        }
        rows.push_back(SplitFields(content.substr(start, end - start)));
        start = end + 1;
    }
}

float EasingFunctions::EaseInQuad(float v) {
    const float c = platform::Mathf::Clamp01(v);
    return c * c;
}

float EasingFunctions::EaseOutQuad(float v) {
    const float c = platform::Mathf::Clamp01(v);
    // Equals 1 - (1 - c) squared, so it rises fast and then levels off: 0.5 gives 0.75, where
    // EaseInQuad gives 0.25.
    return platform::Mathf::Clamp01(c * (2.0f - c));
}
