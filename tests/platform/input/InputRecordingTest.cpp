// A run's input written and read back bit for bit, and every kind of damage refused in a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BitCast.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/RecordingInputSource.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Four frames chosen to strain the format: fractions with no exact short decimal form, a negative
// zero, a very small value, a zero delta, a screen size that changes midway, and touches with and
// without a press position.
std::vector<RecordedFrame> SampleFrames() {
    std::vector<RecordedFrame> frames(4);
    frames[0].unscaledDelta = 0.02f;
    frames[0].input.screenWidth = 1080;
    frames[0].input.screenHeight = 1920;
    frames[1].unscaledDelta = 1.0f / 60.0f;
    frames[1].input.screenWidth = 1080;
    frames[1].input.screenHeight = 1920;
    // The first finger carries a press position apart from its current one. The second has none
    // and is released, and its x of -0.0f equals 0.0f under ==, so only a comparison of bits can
    // show a lost sign.
    frames[1].input.touches = {{0, {540.25f, 960.125f}, false, false, Vector2(500.5f, 900.0f)},
                               {3, {-0.0f, 1e-7f}, true, false, std::nullopt}};
    frames[1].input.mousePressPosition = Vector2(11.0f, 6.5f);
    frames[1].input.mouseButtons = {true, false, true};
    frames[1].input.mousePosition = {12.5f, 7.0f / 3.0f};
    frames[1].input.mouseMotion = Vector2(-1.5f, 0.1f);
    frames[1].input.keys[static_cast<size_t>(KeyCode::Space)] = true;
    frames[1].input.keys[static_cast<size_t>(KeyCode::F12)] = true;
    frames[2].unscaledDelta = 0.0f;
    frames[2].input.screenWidth = 540;
    frames[2].input.screenHeight = 960;
    // Covers the canceled flag, which the touches of the frame before leave false.
    frames[2].input.touches = {{1, {3.0f, 4.0f}, false, true}};
    frames[3].unscaledDelta = 0.25f;
    frames[3].input.screenWidth = 540;
    frames[3].input.screenHeight = 960;
    return frames;
}

// Compares the delta and the touch positions by their bits, because == would accept 0.0f for
// -0.0f. The remaining fields are compared by value.
void ExpectSame(const RecordedFrame& a, const RecordedFrame& b) {
    EXPECT_EQ(platform::BitCast<std::uint32_t>(a.unscaledDelta),
              platform::BitCast<std::uint32_t>(b.unscaledDelta));
    EXPECT_EQ(a.input.screenWidth, b.input.screenWidth);
    EXPECT_EQ(a.input.screenHeight, b.input.screenHeight);
    EXPECT_EQ(a.input.mouseButtons, b.input.mouseButtons);
    EXPECT_EQ(a.input.mousePosition, b.input.mousePosition);
    EXPECT_EQ(a.input.mouseMotion, b.input.mouseMotion);
    EXPECT_EQ(a.input.mousePressPosition, b.input.mousePressPosition);
    EXPECT_EQ(a.input.keys, b.input.keys);
    // Must stop here on a mismatch, since the loop indexes both lists by the length of the first.
    // It leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.input.touches.size(), b.input.touches.size());
    for (size_t i = 0; i < a.input.touches.size(); ++i) {
        const RawTouch& x = a.input.touches[i];
        const RawTouch& y = b.input.touches[i];
        EXPECT_EQ(x.fingerId, y.fingerId);
        EXPECT_EQ(platform::BitCast<std::uint32_t>(x.position.x),
                  platform::BitCast<std::uint32_t>(y.position.x));
        EXPECT_EQ(platform::BitCast<std::uint32_t>(x.position.y),
                  platform::BitCast<std::uint32_t>(y.position.y));
        EXPECT_EQ(x.released, y.released);
        EXPECT_EQ(x.canceled, y.canceled);
        EXPECT_EQ(x.pressPosition, y.pressPosition);
    }
}

// Binary mode keeps every byte as stored, so the offsets the tests compute and cut at match the
// file.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the caller reads it back.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Writes the sample frames to run.rec in the given directory and returns the path, which is usable
// only while that directory object lives. With finish false the writer is destroyed without
// Finish, which stands in for a run that was killed.
std::string Written(const testsupport::TempDir& dir, bool finish = true) {
    const std::string path = (dir.Path() / "run.rec").string();
    InputRecordingWriter writer;
    std::string error;
    EXPECT_TRUE(writer.Open(path, "build-a", {{"seed", 7}, {"note", "a # b"}}, &error)) << error;
    for (const RecordedFrame& frame : SampleFrames()) {
        writer.Append(frame);
    }
    if (finish) {
        EXPECT_TRUE(writer.Finish());
    }
    return path;
}

TEST(InputRecording, FramesComeBackBitForBit) {
    testsupport::TempDir dir;
    const std::string path = Written(dir);
    InputRecording read;
    std::string error;
    ASSERT_TRUE(InputRecording::Read(path, read, &error)) << error;
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.build, "build-a");
    EXPECT_EQ(read.run["seed"], 7);
    EXPECT_EQ(read.run["note"], "a # b");
    const std::vector<RecordedFrame> frames = SampleFrames();
    // The lengths have to agree before the loop indexes the read frames by the sample's length.
    ASSERT_EQ(read.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(read.frames[i], frames[i]);
    }
}

// A run that was killed leaves its frames but no end mark, and perhaps half a line.
TEST(InputRecording, ARunThatStoppedEarlyKeepsItsWholeFrames) {
    testsupport::TempDir dir;
    const std::string path = Written(dir, false);
    std::string text = ReadText(path);
    InputRecording read;
    std::string error;
    ASSERT_TRUE(InputRecording::Read(path, read, &error)) << error;
    // A missing end mark is not an error: reading succeeds and only the complete flag tells the
    // difference.
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.frames.size(), 4u);

    text.resize(text.size() - 10);  // the last frame cut off in the middle
    WriteText(path, text);
    ASSERT_TRUE(InputRecording::Read(path, read, &error)) << error;
    EXPECT_FALSE(read.complete);
    // The half line is dropped without failing the read, so four frames become three.
    EXPECT_EQ(read.frames.size(), 3u);
}

TEST(InputRecording, DamageAndForeignFilesAreOneLineNamingTheFileAndWhere) {
    testsupport::TempDir dir;
    const std::string good = ReadText(Written(dir));
    const size_t frame2 = good.find("\nf ", good.find("\nf ") + 1) + 1;
    const size_t frame3 = good.find("\nf ", frame2) + 1;
    struct Case {
        std::string name;
        std::string text;
        std::string fragment;
    };
    std::string flipped = good;
    // The replacement always differs from what was there: a '0' becomes '1' and anything else
    // becomes '0'.
    flipped[frame2 + 4] = flipped[frame2 + 4] == '0' ? '1' : '0';
    std::string dropped = good;
    dropped.erase(frame2, frame3 - frame2);
    std::string badEnd = good;
    // The end mark states the number of frames; four were written, so 5 contradicts the file.
    badEnd.replace(badEnd.find("end 4"), 5, "end 5");
    // Each case pairs a damaged text with a fragment its message must contain. "after the end"
    // appends the frames and end mark a second time, and "header only half" keeps the first line,
    // its newline and nine characters of the next.
    const std::vector<Case> cases = {
        {"empty", "", "is not an input recording"},
        {"other text", "{\"Levels\": []}\n", "is not an input recording"},
        {"newer", "sinkhole-input-recording 2\n{}\n",
         "format version 2; this build reads version 1"},
        {"flipped bit", flipped, "line 4 is damaged"},
        {"dropped line", dropped, "line 4 is damaged"},
        {"counted wrong", badEnd, "is damaged"},
        {"after the end", good + good.substr(good.find("\nf ") + 1), "goes on after its end mark"},
        {"header only half", good.substr(0, good.find('\n') + 10), "ends inside its header"},
        {"long line", "sinkhole-input-recording 1\n" + std::string(100000, 'x') + "\n", "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Path() / "bad.rec";
        WriteText(path, c.text);
        InputRecording read;
        std::string error;
        EXPECT_FALSE(InputRecording::Read(path.string(), read, &error));
        // Searching backwards from position 0 can match only at the start, so this requires the
        // message to open with the quoted path.
        EXPECT_EQ(error.rfind("'" + path.string() + "' ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // The message must stay on one line even when the bad input is long or has line breaks of
        // its own.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    InputRecording read;
    std::string error;
    EXPECT_FALSE(InputRecording::Read((dir.Path() / "absent.rec").string(), read, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// What Input polled through the recorder, played back, is what Input polls again.
TEST(InputRecording, ARecordedSourcePlaysBackAsItWasPolled) {
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "run.rec").string();
    // Input is static, so whatever an earlier test left there has to go before the recording
    // starts.
    Input::Reset();
    Input::SetScreenSize(300, 600);
    auto finger = std::make_shared<ScriptedInputSource>();
    // The key stays held to the end of the script, so the last replayed frame can be checked for
    // it below.
    finger->Press(10, 20).MoveTo(50, 80, 3).Release().HoldKey(KeyCode::A).Hold(1);
    auto writer = std::make_shared<InputRecordingWriter>();
    std::string error;
    ASSERT_TRUE(writer->Open(path, "b", nlohmann::json::object(), &error)) << error;
    // The recorder sits between Input and the script: each poll passes through it and is written
    // down on the way.
    Input::SetSource(std::make_shared<RecordingInputSource>(finger, writer));
    std::vector<std::vector<Touch>> polled;
    const float deltas[] = {0.02f, 0.017f, 0.033f, 0.02f, 0.02f, 0.02f, 0.02f};
    for (float delta : deltas) {
        // The frame begins before the poll in both loops. Poll takes no argument, so the delta
        // that ends up in the recording has to be set by then.
        Time::BeginFrame(delta);
        Input::Poll();
        std::vector<Touch> touches;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            touches.push_back(Input::GetTouch(i));
        }
        polled.push_back(touches);
    }
    // The end mark must be written before the file is read back.
    ASSERT_TRUE(writer->Finish());

    InputRecording read;
    ASSERT_TRUE(InputRecording::Read(path, read, &error)) << error;
    // One recorded frame per poll. This also keeps the replay loop within the bounds of polled and
    // deltas.
    ASSERT_EQ(read.frames.size(), std::size(deltas));
    EXPECT_EQ(read.frames[0].input.screenWidth, 300) << "the size Input had is written down";
    // Forgets the size set above, so the width of 300 seen during playback can come only from the
    // recording.
    Input::Reset();
    auto replay = std::make_shared<ReplayInputSource>(read.frames);
    Input::SetSource(replay);
    for (size_t frame = 0; replay->HasNextFrame(); ++frame) {
        SCOPED_TRACE(frame);
        // Compared exactly, not nearly: a delta off by a rounding error could make a replayed run
        // drift from the original.
        EXPECT_EQ(replay->NextDelta(), deltas[frame]);
        Time::BeginFrame(replay->NextDelta());
        Input::Poll();
        ASSERT_EQ(Input::TouchCount(), static_cast<int>(polled[frame].size()));
        for (int i = 0; i < Input::TouchCount(); ++i) {
            EXPECT_EQ(Input::GetTouch(i).position, polled[frame][static_cast<size_t>(i)].position);
            EXPECT_EQ(Input::GetTouch(i).phase, polled[frame][static_cast<size_t>(i)].phase);
        }
        EXPECT_EQ(Input::ScreenWidth(), 300);
    }
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(replay->FramesPlayed(), std::size(deltas));
    // Leaves neither the replay source nor the last delta behind in the static state.
    Input::Reset();
    Time::Reset();
}

}  // namespace
