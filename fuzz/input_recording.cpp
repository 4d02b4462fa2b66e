// A recording file as --replay reads it: any bytes are refused in one line or read whole, and
// what is read writes back to a file that reads the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/core/BitCast.h"
#include "platform/input/InputRecording.h"

using fuzzsupport::Check;
using platform::InputRecording;

// Goes through files in the scratch folder because both the reader and the writer work on paths.
// Each input overwrites the same two files, so nothing piles up over a long run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto path = fuzzsupport::Scratch() / "input.rec";
    fuzzsupport::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    InputRecording read;
    std::string error;
    if (!InputRecording::Read(path.string(), read, &error)) {
        Check(!error.empty() && error.find('\n') == std::string::npos,
              "a refused recording is one line");
        return 0;
    }
    const auto copy = fuzzsupport::Scratch() / "copy.rec";
    platform::InputRecordingWriter writer;
    // The copy takes its build and run from the recording just read, so the comparison below
    // covers them along with the frames.
    Check(writer.Open(copy.string(), read.build, read.run, &error), "the copy can be written");
    for (const auto& frame : read.frames) {
        writer.Append(frame);
    }
    Check(writer.Finish(), "the copy is written whole");
    InputRecording again;
    Check(InputRecording::Read(copy.string(), again, &error), "the copy reads");
    // Completeness is asked of the copy, which Finish has closed, and not of the input. The equal
    // frame counts also let the loop below index both lists.
    Check(again.complete && again.build == read.build && again.run == read.run &&
              again.frames.size() == read.frames.size(),
          "the copy reads the same");
    for (size_t i = 0; i < read.frames.size(); ++i) {
        // Compared as bits because a NaN never equals itself as a float, and because 0 and -0
        // would pass as equal.
        Check(platform::BitCast<std::uint32_t>(again.frames[i].unscaledDelta) ==
                  platform::BitCast<std::uint32_t>(read.frames[i].unscaledDelta),
              "frame times come back bit for bit");
        Check(again.frames[i].input.touches.size() == read.frames[i].input.touches.size(),
              "touches come back");
    }
    return 0;
}
