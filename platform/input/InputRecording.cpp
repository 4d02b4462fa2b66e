/*
 * Writes frames of raw input to a text file and reads them back. A writer goes through Open, one
 * Append per frame and Finish, while Read takes in the whole file. The first line names the format
 * and version; each later line ends in " #" and a hex check that also covers the check before it,
 * so the lines form a chain. The header comes next as JSON, then the frames, then an end line with
 * their count. EncodeFrame and DecodeFrame must agree token for token, so a change to one needs
 * the same change in the other.
 */
#include "platform/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/core/BitCast.h"

namespace platform {
namespace {

constexpr std::string_view kMagic = "sinkhole-input-recording";
// Far above any real frame; a longer line is damage, not input.
constexpr size_t kMaxLineLength = 64 * 1024;
// DecodeFrame accepts values up to and including these limits, so a screen side may be 65536 at
// most.
constexpr int kMaxTouches = 64;
constexpr int kMaxScreenSide = 1 << 16;

std::uint32_t Check(std::uint32_t previous, std::string_view content) {
    // FNV-1a over the previous line's check and this line, so a line that is dropped, moved or
    // taken from another file breaks the chain.
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    // Feeds in the previous check from its lowest byte up, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 4; ++i) {
        mix(static_cast<unsigned char>(previous >> (8 * i)));
    }
    for (char c : content) {
        mix(static_cast<unsigned char>(c));
    }
    return hash;
}

// Eight digits and the terminating null fill the buffer exactly. The zero padding matters, because
// ParseFloatBits accepts only eight digits.
std::string Hex(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Stores the bit pattern instead of decimal text, so the value read back is exactly the one
// recorded: 1.0f is written as 3f800000.
std::string FloatBits(float value) {
    return Hex(platform::BitCast<std::uint32_t>(value));
}

std::string VectorOrDash(const std::optional<Vector2>& v) {
    return v ? FloatBits(v->x) + "," + FloatBits(v->y) : std::string("-");
}

// Tokens are parted by single spaces and DecodeFrame finds them by position, so an absent value is
// written as "-" and not left out.
std::string EncodeFrame(const RecordedFrame& frame) {
    const RawInputState& in = frame.input;
    std::string line = "f " + FloatBits(frame.unscaledDelta) + " " +
                       std::to_string(in.screenWidth) + " " + std::to_string(in.screenHeight) + " ";
    for (bool held : in.mouseButtons) {
        line += held ? '1' : '0';
    }
    line += " " + FloatBits(in.mousePosition.x) + " " + FloatBits(in.mousePosition.y) + " ";
    line += VectorOrDash(in.mousePressPosition) + " " + VectorOrDash(in.mouseMotion);
    std::string keys;
    // Lists only the held keys by index: keys 1 and 4 give "1,4". The indices follow KeyCode, so
    // reordering that enum changes what existing recordings mean.
    for (int k = 0; k < kKeyCount; ++k) {
        if (in.keys[static_cast<size_t>(k)]) {
            keys += (keys.empty() ? "" : ",") + std::to_string(k);
        }
    }
    line += " " + (keys.empty() ? std::string("-") : keys);
    line += " " + std::to_string(in.touches.size());
    for (const RawTouch& t : in.touches) {
        // Released is 1 and canceled is 2, so both together are 3. A press position adds two
        // fields to the usual four, and the decoder recognises it by that count.
        const int flags = (t.released ? 1 : 0) | (t.canceled ? 2 : 0);
        line += " " + std::to_string(t.fingerId) + ":" + FloatBits(t.position.x) + ":" +
                FloatBits(t.position.y) + ":" + std::to_string(flags);
        if (t.pressPosition) {
            line += ":" + FloatBits(t.pressPosition->x) + ":" + FloatBits(t.pressPosition->y);
        }
    }
    return line;
}

// Splits on one separator; empty parts are kept so that a doubled separator is caught.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // Gives one part more than there are separators, so empty text yields one empty part. The
    // parts are views into text and must not outlive it.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Succeeds only if the whole text is a number that fits N: "12x" stops at the x and fails.
// from_chars skips no leading spaces and takes no plus sign, so each of these fails as well.
template <class N>
bool ParseInt(std::string_view text, N& out, int base = 10) {
    if (text.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Infinities and NaN are refused although their bits parse, so they cannot reach positions or
// frame times.
bool ParseFloatBits(std::string_view text, float& out) {
    std::uint32_t bits = 0;
    if (text.size() != 8 || !ParseInt(text, bits, 16)) {
        return false;
    }
    out = platform::BitCast<float>(bits);
    return std::isfinite(out);
}

bool ParseVectorOrDash(std::string_view text, std::optional<Vector2>& out) {
    if (text == "-") {
        out.reset();
        return true;
    }
    const auto parts = Split(text, ',');
    Vector2 v{0.0f};
    if (parts.size() != 2 || !ParseFloatBits(parts[0], v.x) || !ParseFloatBits(parts[1], v.y)) {
        return false;
    }
    out = v;
    return true;
}

// Expects a fresh frame, since held keys are only ever set and touches are appended. After a
// failure the frame may be partly filled.
bool DecodeFrame(std::string_view line, RecordedFrame& frame) {
    const std::vector<std::string_view> tokens = Split(line, ' ');
    // Eleven tokens come before the touches: the "f", the frame time, two screen sides, the
    // buttons, mouse x and y, press position, motion, keys and the touch count.
    if (tokens.size() < 11 || tokens[0] != "f") {
        return false;
    }
    RawInputState& in = frame.input;
    if (!ParseFloatBits(tokens[1], frame.unscaledDelta) || frame.unscaledDelta < 0.0f ||
        !ParseInt(tokens[2], in.screenWidth) || !ParseInt(tokens[3], in.screenHeight) ||
        in.screenWidth < 0 || in.screenHeight < 0 || in.screenWidth > kMaxScreenSide ||
        in.screenHeight > kMaxScreenSide) {
        return false;
    }
    if (tokens[4].size() != kMouseButtonCount) {
        return false;
    }
    for (size_t b = 0; b < kMouseButtonCount; ++b) {
        if (tokens[4][b] != '0' && tokens[4][b] != '1') {
            return false;
        }
        in.mouseButtons[b] = tokens[4][b] == '1';
    }
    if (!ParseFloatBits(tokens[5], in.mousePosition.x) ||
        !ParseFloatBits(tokens[6], in.mousePosition.y)) {
        return false;
    }
    if (!ParseVectorOrDash(tokens[7], in.mousePressPosition) ||
        !ParseVectorOrDash(tokens[8], in.mouseMotion)) {
        return false;
    }
    if (tokens[9] != "-") {
        for (std::string_view key : Split(tokens[9], ',')) {
            int k = 0;
            if (!ParseInt(key, k) || k < 0 || k >= kKeyCount) {
                return false;
            }
            in.keys[static_cast<size_t>(k)] = true;
        }
    }
    int touches = 0;
    // The count must account for every remaining token: with 2 touches the line has exactly 13.
    if (!ParseInt(tokens[10], touches) || touches < 0 || touches > kMaxTouches ||
        tokens.size() != 11 + static_cast<size_t>(touches)) {
        return false;
    }
    for (int i = 0; i < touches; ++i) {
        const auto parts = Split(tokens[11 + static_cast<size_t>(i)], ':');
        RawTouch t;
        int flags = 0;
        if ((parts.size() != 4 && parts.size() != 6) || !ParseInt(parts[0], t.fingerId) ||
            !ParseFloatBits(parts[1], t.position.x) || !ParseFloatBits(parts[2], t.position.y) ||
            !ParseInt(parts[3], flags) || flags < 0 || flags > 3) {
            return false;
        }
        if (parts.size() == 6) {
            Vector2 press{0.0f};
            if (!ParseFloatBits(parts[4], press.x) || !ParseFloatBits(parts[5], press.y)) {
                return false;
            }
            t.pressPosition = press;
        }
        t.released = (flags & 1) != 0;
        t.canceled = (flags & 2) != 0;
        in.touches.push_back(t);
    }
    return true;
}

}  // namespace

bool InputRecording::Read(const std::string& path, InputRecording& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = "'" + path + "' " + message;
        }
        return false;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("cannot be read");
    }
    out = InputRecording{};
    std::string line;
    long long lineNumber = 0;
    // A line without its newline is where a stopped run's writing was cut off.
    enum class Got { Nothing, Whole, Cut, TooLong };
    // Reads by character so that the length limit applies while the line grows. The newline is
    // counted but not stored, and a file ending right after one gives Nothing, not Cut.
    auto next = [&]() {
        line.clear();
        char c = 0;
        while (file.get(c)) {
            if (c == '\n') {
                ++lineNumber;
                return Got::Whole;
            }
            if (line.size() >= kMaxLineLength) {
                ++lineNumber;
                return Got::TooLong;
            }
            line += c;
        }
        return line.empty() ? Got::Nothing : Got::Cut;
    };
    if (next() != Got::Whole || line.rfind(kMagic, 0) != 0) {
        return fail("is not an input recording");
    }
    int version = 0;
    // The shortest valid line has a space and one more character after the magic word.
    if (line.size() < kMagic.size() + 2 || line[kMagic.size()] != ' ' ||
        !ParseInt(std::string_view(line).substr(kMagic.size() + 1), version)) {
        return fail("is not an input recording");
    }
    if (version != kFormatVersion) {
        return fail("is an input recording of format version " + std::to_string(version) +
                    "; this build reads version " + std::to_string(kFormatVersion));
    }

    // The chain starts at 0 with the header line, as the version line carries no check.
    std::uint32_t chain = 0;
    bool header = true;
    for (Got got = next(); got != Got::Nothing; got = next()) {
        const std::string where = "line " + std::to_string(lineNumber);
        if (got == Got::TooLong) {
            return fail(where + " is damaged (longer than any line a run writes)");
        }
        // A cut line is dropped without testing its check, and the frames before it stand.
        if (got == Got::Cut) {
            if (header) {
                return fail("ends inside its header");
            }
            break;  // the run stopped while this frame was being written
        }
        // Searches from the end because the header's JSON may itself contain " #".
        const size_t mark = line.rfind(" #");
        std::uint32_t check = 0;
        if (mark == std::string::npos ||
            !ParseInt(std::string_view(line).substr(mark + 2), check, 16) ||
            Check(chain, std::string_view(line).substr(0, mark)) != check) {
            return fail(where + " is damaged (its check does not match)");
        }
        const std::string_view content = std::string_view(line).substr(0, mark);
        chain = check;
        if (header) {
            // With exceptions turned off, bad JSON gives a discarded value, which fails the
            // is_object test below.
            nlohmann::json json = nlohmann::json::parse(content, nullptr, false);
            if (!json.is_object() || !json.contains("build") || !json["build"].is_string() ||
                !json.contains("run") || !json["run"].is_object()) {
                return fail(where + " is not a recording header");
            }
            out.build = json["build"].get<std::string>();
            out.run = json["run"];
            header = false;
            continue;
        }
        // The count must equal the frames read so far: after 3 frames only "end 3" is accepted.
        if (content.rfind("end ", 0) == 0) {
            long long count = 0;
            if (!ParseInt(content.substr(4), count) ||
                count != static_cast<long long>(out.frames.size())) {
                return fail(where + " is damaged (its frame count does not match)");
            }
            // Even a blank or unfinished line after the end mark is refused. The message uses
            // where, taken before this call moves lineNumber on.
            if (next() != Got::Nothing) {
                return fail("goes on after its end mark at " + where);
            }
            out.complete = true;
            return true;
        }
        RecordedFrame frame;
        if (!DecodeFrame(content, frame)) {
            return fail(where + " is not a frame of input");
        }
        out.frames.push_back(std::move(frame));
    }
    // Reached when the file stops right after its version line.
    if (header) {
        return fail("ends inside its header");
    }
    return true;
}

// Closes without an end mark, so a recording that was never finished reads back with complete
// false.
InputRecordingWriter::~InputRecordingWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

// The check covers the content without its mark and becomes the start of the next line's check.
// Flushing each line means a run that stops loses at most the line being written. A failure is
// remembered in failed_ and not returned.
void InputRecordingWriter::WriteLine(const std::string& content) {
    chain_ = Check(chain_, content);
    const std::string line = content + " #" + Hex(chain_) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        failed_ = true;
    }
}

bool InputRecordingWriter::Open(const std::string& path, const std::string& build,
                                const nlohmann::json& run, std::string* error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        if (error != nullptr) {
            *error = "cannot write the recording '" + path + "'";
        }
        return false;
    }
    path_ = path;
    // Written directly and not through WriteLine, because Read tests this line before its chain
    // begins.
    const std::string first =
        std::string(kMagic) + " " + std::to_string(InputRecording::kFormatVersion) + "\n";
    failed_ = std::fputs(first.c_str(), file_) < 0;
    WriteLine(nlohmann::json{{"build", build}, {"run", run}}.dump());
    // Covers both the version line and the header, since WriteLine only ever sets the flag.
    if (failed_) {
        if (error != nullptr) {
            *error = "cannot write the recording '" + path + "'";
        }
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

// Does nothing while no file is open. A failed write does not show here but in the result of
// Finish.
void InputRecordingWriter::Append(const RecordedFrame& frame) {
    if (file_ == nullptr) {
        return;
    }
    WriteLine(EncodeFrame(frame));
    ++frames_;
}

// True only if every write and the close succeeded. The file is closed before failed_ is looked
// at, so it is released in either case, and file_ is cleared because a stream must not be used
// after fclose, even a failed one.
bool InputRecordingWriter::Finish() {
    if (file_ == nullptr) {
        return false;
    }
    WriteLine("end " + std::to_string(frames_));
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

}  // namespace platform
