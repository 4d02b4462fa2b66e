#pragma once
// A run's input as a file, so a run can be played again exactly: one line per frame with the
// frame's real time and everything the input source gave Input at that frame's poll, floats as
// their exact bits. Text lines, versioned, each one checked and chained to the one before, so a
// damaged, reordered or foreign file is refused with one line. Frames are flushed as they come:
// a run that crashes or is killed leaves every frame it played, only the end mark is missing.
//
//   sinkhole-input-recording 1
//   {"build": "...", "run": {...}} #<check>
//   f <delta> <width> <height> <buttons> <mouse x> <mouse y> <mouse press> <motion> <keys>
//     <touch count> <id:x:y:flags[:press x:press y]>... #<check>
//   ...
//   end <frame count> #<check>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/InputSource.h"

namespace platform {

struct RecordedFrame {
    float unscaledDelta = 0.0f;  // the time the frame was run with
    RawInputState input;         // as sampled, the screen size always filled in
};

struct InputRecording {
    static constexpr int kFormatVersion = 1;

    std::string build;                              // the identity of the build that recorded it
    nlohmann::json run = nlohmann::json::object();  // what the program needs to start it again
    std::vector<RecordedFrame> frames;
    // False when the file stops before its end mark: the run ended without closing it.
    bool complete = false;

    // Reads and checks a whole file. False, with one line in `error` naming the file and what
    // is wrong (not a recording, another format version, the line that is damaged).
    static bool Read(const std::string& path, InputRecording& out, std::string* error);
};

// Writes a recording as the run goes.
class InputRecordingWriter {
  public:
    InputRecordingWriter() = default;
    ~InputRecordingWriter();
    InputRecordingWriter(const InputRecordingWriter&) = delete;
    InputRecordingWriter& operator=(const InputRecordingWriter&) = delete;

    // Creates the file (replacing one there) and writes its header. False with `error` set when
    // the file cannot be written.
    bool Open(const std::string& path, const std::string& build, const nlohmann::json& run,
              std::string* error);
    // One frame, on disk when the call returns (as far as the system's cache goes).
    void Append(const RecordedFrame& frame);
    // Writes the end mark and closes the file; true when every line reached the file.
    bool Finish();

    bool IsOpen() const { return file_ != nullptr; }
    long long FrameCount() const { return frames_; }

  private:
    void WriteLine(const std::string& content);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t chain_ = 0;
    long long frames_ = 0;
    bool failed_ = false;
};

}  // namespace platform
