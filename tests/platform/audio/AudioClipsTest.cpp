/*
 * Checks how AudioClips turns files below the asset root into clips, both at once through Load and
 * over several polls through LoadAsync. A request is started, moved on by Poll, and read once done
 * is set, when it holds either a clip or the grounds for having none. Pending requests, the decode
 * mode and the step budget are static state, so the cases set what they need and call Reset
 * between runs. Tones of known length make the numbers exact, and one real Ogg file covers the
 * compressed path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClips.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class AudioClipsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root is shared by the whole process, so TearDown puts the earlier one back.
        previousRoot_ = AssetDatabase::Root();
        AssetDatabase::SetRoot(dir.Path() / "assets");
        audiotest::WriteToneWav(dir.Path() / "assets/Audio/Tone.wav", 1, 8000, 1000);
        // Stepped mode decodes inside Poll, which keeps the cases independent of thread timing.
        // Under the default budget of 16384 the 1000-frame tone is done in a single poll.
        AudioClips::SetDecodeMode(AudioDecodeMode::Stepped);
    }
    void TearDown() override { AssetDatabase::SetRoot(previousRoot_); }

    // Polls until the request is done, at most `limit` times (a worker needs real time).
    static int PollsUntilDone(const AudioClipRequest& request, int limit = 2000) {
        // Returns the number of polls used, or -1 if the limit runs out first. With a worker each
        // round sleeps a millisecond, so the default limit allows at least two seconds.
        for (int i = 1; i <= limit; ++i) {
            AudioClips::Poll();
            if (request.done) {
                return i;
            }
            if (AudioClips::DecodeMode() == AudioDecodeMode::Worker) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return -1;
    }

    testsupport::TempDir dir;
    std::filesystem::path previousRoot_;
};

TEST_F(AudioClipsTest, AClipArrivesOnALaterPollInEitherMode) {
    for (AudioDecodeMode mode : {AudioDecodeMode::Stepped, AudioDecodeMode::Worker}) {
        // Reset also puts the decode mode back to its default, so the mode has to be set after it.
        // It clears the clip of the previous round as well.
        AudioClips::Reset();
        AudioClips::SetDecodeMode(mode);
        auto request = AudioClips::LoadAsync("Audio/Tone");
        // Holds with a worker too: even if the decode has already finished, the request completes
        // only in Poll.
        EXPECT_FALSE(request->done);
        EXPECT_EQ(AudioClips::PendingCount(), 1);
        ASSERT_GT(PollsUntilDone(*request), 0);
        ASSERT_TRUE(request->clip) << request->error;
        const AudioClip& clip = *request->clip;
        // The request named no extension. The clip's name shows the file that was found.
        EXPECT_EQ(clip.Name(), "Audio/Tone.wav");
        EXPECT_EQ(clip.Channels(), 1);
        EXPECT_EQ(clip.Frequency(), 8000);
        EXPECT_EQ(clip.Samples(), 1000);
        // 1000 frames at 8000 Hz last 0.125 s.
        EXPECT_FLOAT_EQ(clip.Length(), 0.125f);
        EXPECT_EQ(clip.Data()[0], 0);
        EXPECT_EQ(request->assetType, "AudioClip");
        EXPECT_EQ(request->Progress(), 1.0f);
        EXPECT_EQ(AudioClips::PendingCount(), 0);
    }
}

TEST_F(AudioClipsTest, SteppedDecodingSpreadsOverPollsWithinTheBudget) {
    // The 1000 frames take four polls: three of 300, which give the progress values below, and a
    // last one of 100.
    AudioClips::SetStepBudget(300);
    auto request = AudioClips::LoadAsync("Audio/Tone");
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        AudioClips::Poll();
        EXPECT_FALSE(request->done) << "poll " << i + 1;
        progress.push_back(request->Progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 0.9f}));
    AudioClips::Poll();
    ASSERT_TRUE(request->done);
    EXPECT_EQ(request->clip->Samples(), 1000);
    // The same tone as a one-go load: steps join without a seam.
    std::string error;
    // Without the Reset, Load could return the live clip that the request still holds, and the
    // comparison would be of a clip with itself.
    AudioClips::Reset();
    auto whole = AudioClips::Load("Audio/Tone", &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_TRUE(std::equal(whole->Data().begin(), whole->Data().end(),
                           request->clip->Data().begin(), request->clip->Data().end()));
}

TEST_F(AudioClipsTest, AnOggClipDecodesInStepsJustAsInOneGo) {
    std::filesystem::copy_file(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets/Audio/Pop1.ogg",
                               dir.Path() / "assets/Audio/Pop.ogg");
    std::string error;
    auto whole = AudioClips::Load("Audio/Pop", &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->Name(), "Audio/Pop.ogg");
    EXPECT_EQ(whole->Channels(), 1);
    EXPECT_EQ(whole->Frequency(), 44100);
    EXPECT_NEAR(whole->Length(), 0.11f, 0.01f);
    // The samples are copied out and the clip released, so the request below has to decode the
    // file again and does not share the result of Load.
    const std::vector<std::int16_t> reference(whole->Data().begin(), whole->Data().end());
    whole.reset();

    AudioClips::SetStepBudget(1000);
    auto request = AudioClips::LoadAsync("Audio/Pop");
    const int polls = PollsUntilDone(*request);
    ASSERT_TRUE(request->clip) << request->error;
    // 0.11 s at 44100 Hz is about 4850 frames, so around five polls. The bound of 4 leaves some
    // room.
    EXPECT_GE(polls, 4);  // about 4900 frames, 1000 a poll
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), request->clip->Data().begin(),
                           request->clip->Data().end()));
}

TEST_F(AudioClipsTest, WhatCannotBeLoadedSaysWhyAndNamesTheFile) {
    // A tone outside the asset root that a path with ".." would reach.
    audiotest::WriteToneWav(dir.Path() / "Secret.wav", 1, 8000, 100);
    // The "type" value becomes the request's assetType. Plain.json has none and is reported as
    // "Json".
    dir.Write("assets/Prefabs/Enemy.json", R"({"type": "Prefab", "root": {}})");
    dir.Write("assets/Settings/Plain.json", R"({"speed": 1})");
    dir.Write("assets/Audio/Broken.ogg", "OggS but nothing more");
    dir.Write("assets/Audio/Text.wav", "just text");
    struct Case {
        const char* path;
        const char* assetType;
        const char* error;  // a fragment of it
    };
    // A path that leads to a JSON asset is no error for LoadAsync: the request ends without a
    // clip, and assetType tells what is there. Load can return only a clip, so it gives an error
    // in those cases too.
    const std::vector<Case> cases = {
        {"../Secret", "", "refused"},
        {"/tmp/Secret.wav", "", "refused"},
        {"Audio/Missing", "", "no audio clip at 'Audio/Missing' (looked for .ogg and .wav)"},
        {"Audio/Missing.wav", "", "no audio clip at 'Audio/Missing.wav'"},
        {"Prefabs/Enemy", "Prefab", ""},
        {"Settings/Plain", "Json", ""},
        {"Audio/Broken", "", "Audio/Broken.ogg: Ogg: "},
        {"Audio/Text", "", "Audio/Text.wav: format: neither Ogg Vorbis nor WAV"},
    };
    for (const Case& c : cases) {
        auto request = AudioClips::LoadAsync(c.path);
        EXPECT_FALSE(request->done) << c.path;
        AudioClips::Poll();
        ASSERT_TRUE(request->done) << c.path;
        EXPECT_FALSE(request->clip) << c.path;
        EXPECT_EQ(request->assetType, c.assetType) << c.path;
        // An empty fragment needs its own check, since find("") succeeds on any string.
        if (*c.error == '\0') {
            EXPECT_EQ(request->error, "") << c.path;
        } else {
            EXPECT_NE(request->error.find(c.error), std::string::npos)
                << c.path << ": " << request->error;
        }
        std::string error;
        EXPECT_FALSE(AudioClips::Load(c.path, &error)) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
    }
}

TEST_F(AudioClipsTest, ALiveClipIsSharedAndAForgottenOneDecodedAgain) {
    auto first = AudioClips::LoadAsync("Audio/Tone");
    auto second = AudioClips::LoadAsync("Audio/Tone.wav");  // the same file, during the decode
    AudioClips::Poll();
    ASSERT_TRUE(first->clip && second->clip);
    // The two spellings name one file, so requests made while it is being decoded end up with the
    // same clip object.
    EXPECT_EQ(first->clip, second->clip);
    EXPECT_EQ(AudioClips::LiveCount(), 1);

    auto third = AudioClips::LoadAsync("Audio/Tone");
    EXPECT_FALSE(third->done);  // even a live clip completes on the next poll, as loads do
    AudioClips::Poll();
    EXPECT_EQ(third->clip, first->clip);

    // Copied before the clip is released. Ids are compared and not addresses, because a new clip
    // may be allocated where the old one was.
    const std::uint64_t id = first->clip->Id();
    // The requests hold the only owning references. Once all three are gone the clip is freed, so
    // AudioClips itself does not keep it alive.
    first.reset();
    second.reset();
    third.reset();
    EXPECT_EQ(AudioClips::LiveCount(), 0);
    auto again = AudioClips::LoadAsync("Audio/Tone");
    AudioClips::Poll();
    ASSERT_TRUE(again->clip);
    EXPECT_NE(again->clip->Id(), id);
}

TEST_F(AudioClipsTest, ResetDropsWhatIsPendingInEitherMode) {
    for (AudioDecodeMode mode : {AudioDecodeMode::Stepped, AudioDecodeMode::Worker}) {
        // Set in each round, as the Reset of the round before has restored the default mode.
        AudioClips::SetDecodeMode(mode);
        auto request = AudioClips::LoadAsync("Audio/Tone");
        AudioClips::Reset();
        EXPECT_EQ(AudioClips::PendingCount(), 0);
        AudioClips::Poll();
        // A dropped request is abandoned and not failed: done stays false, so code waiting on it
        // would wait for ever.
        EXPECT_FALSE(request->done);
    }
    // Reset brings back the desktop's defaults too.
    EXPECT_EQ(AudioClips::DecodeMode(), AudioDecodeMode::Worker);
    EXPECT_EQ(AudioClips::StepBudget(), 16384);
}

}  // namespace
