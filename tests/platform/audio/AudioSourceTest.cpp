// Sources on the silent output, whose positions move only with the frames: every case runs on
// a scripted clock.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// One second of tone at 8 kHz.
std::shared_ptr<const AudioClip> Second() {
    // 8000 frames at 8000 Hz, so a position in seconds times 8000 is the position in samples.
    return std::make_shared<const AudioClip>("Second", 1, 8000,
                                             audiotest::Tone(1, 8000, 8000, 440.0, 0.5));
}

// Plays a clip built in memory, so these cases need no asset root and no loading.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->SetClip(Second());
    }
    // A default frame is a quarter of a second, or 2000 samples at normal pitch. Four of them play
    // the whole clip.
    void Frames(int count, float seconds = 0.25f) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(seconds);
        }
    }
    Scene scene;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysToTheEndOfItsClipOnTheFrameClock) {
    EXPECT_EQ(AudioSystem::Of(scene).BackendName(), "silent");
    EXPECT_FALSE(AudioSystem::Of(scene).HasDevice());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);  // nothing is mixed before a frame
    Frames(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    EXPECT_EQ(source->TimeSamples(), 2000);
    Frames(2);
    EXPECT_TRUE(source->IsPlaying());
    // The fourth frame reaches the end. The source then stops and rewinds, which is why Time reads
    // 0 and not 1.
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
}

// The cases share one source, so each begins with Stop and sets the loop, pitch and start position
// anew before Play.
TEST_F(AudioSourceTest, LoopPitchAndStartPositionShapePlayback) {
    struct Case {
        bool loop;
        float pitch;
        float startAt;
        int frames;
        bool playing;
        float time;
    };
    // The time after n frames is the start plus n times 0.25 times the pitch. Five looping frames
    // give 1.25, which wraps to 0.25. A start at 5 s is clamped to frame 7999, and 7999 / 8000 is
    // 0.999875.
    const std::vector<Case> cases = {
        {true, 1.0f, 0.0f, 5, true, 0.25f},   // wraps at the end
        {false, 2.0f, 0.0f, 1, true, 0.5f},   // twice as fast
        {false, 2.0f, 0.0f, 2, false, 0.0f},  // so over in half the time
        {false, 0.5f, 0.0f, 4, true, 0.5f},
        {false, 1.0f, 0.5f, 1, true, 0.75f},  // set while stopped: where Play starts
        {false, 1.0f, 0.5f, 2, false, 0.0f},
        {false, 1.0f, 5.0f, 0, true, 0.999875f},  // clamped to the last frame
    };
    for (const Case& c : cases) {
        source->Stop();
        source->SetLoop(c.loop);
        source->SetPitch(c.pitch);
        // Comes after Stop, which rewinds and would undo it, and before Play, which starts from
        // this position.
        source->SetTime(c.startAt);
        source->Play();
        Frames(c.frames);
        EXPECT_EQ(source->IsPlaying(), c.playing) << c.pitch << " " << c.startAt << " " << c.frames;
        EXPECT_FLOAT_EQ(source->Time(), c.time) << c.pitch << " " << c.startAt << " " << c.frames;
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    source->Play();
    Frames(1);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Frames that pass during the pause are not made up for later: after UnPause the position goes
    // on from 0.25.
    Frames(2);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    source->SetTime(0.125f);  // a seek while playing
    EXPECT_FLOAT_EQ(source->Time(), 0.125f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_EQ(source->Time(), 0.0f);
    // Stop also clears the paused state, so UnPause does not restart the source.
    source->UnPause();  // nothing to go on with
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, TheListenerPauseFreezesEverySourceWithoutStoppingIt) {
    source->Play();
    Frames(1);
    // Static and so shared by all sources. It has to be switched off again before the case ends,
    // or it would carry over into later ones.
    AudioListener::SetPause(true);
    Frames(3);
    // Unlike Pause on the source itself, the listener's pause leaves IsPlaying true while the
    // position stands still.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    AudioListener::SetPause(false);
    Frames(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
}

TEST_F(AudioSourceTest, ValuesStayInRangeAndAChangedClipStops) {
    // Setters clamp and do not reject: volume to 0..1, pitch to 0..kMaxPitch. A negative pitch
    // becomes 0, so there is no backward playback.
    source->SetVolume(1.5f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    source->SetPitch(100.0f);
    EXPECT_EQ(source->Pitch(), AudioSource::kMaxPitch);
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->Pitch(), 0.0f);
    source->SetPitch(1.0f);
    source->Play();
    // A new clip object with the same samples. Setting it stops playback all the same.
    source->SetClip(Second());
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceStopsAndRefusesToPlayWithOneWarning) {
    LogCapture log;
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Two refused plays give one warning. A missing clip is a separate reason with a warning of
    // its own, as the second half shows.
    EXPECT_EQ(log.Count("[AudioSource.Play] Speaker is disabled"), 1);
    source->SetEnabled(true);
    source->SetClip(nullptr);
    source->Play();
    source->Play();
    EXPECT_EQ(log.Count("[AudioSource.Play] Speaker has no clip"), 1);
}

// Builds sources from component data as a template file would. The clip is then loaded from disk
// through AudioClips, so it arrives only when a frame polls for it.
class AudioSourceDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = AssetDatabase::Root();
        AssetDatabase::SetRoot(dir.Path());
        // The data names the component as "AudioSource", which has to be registered before Build
        // can create it.
        RegisterAudioComponents();
        // Decoding inside the poll lets a clip arrive within one frame and not depend on a worker
        // thread.
        AudioClips::SetDecodeMode(AudioDecodeMode::Stepped);
        audiotest::WriteToneWav(dir.Path() / "Audio/Tone.wav", 1, 8000, 4000);
    }
    void TearDown() override { AssetDatabase::SetRoot(previousRoot_); }
    // Takes only the fields under test and adds the type and the enclosing node. Returns null if
    // the object could not be built or has no AudioSource, so a case can check for that first.
    AudioSource* Build(const nlohmann::json& fields) {
        nlohmann::json component = fields;
        component["type"] = "AudioSource";
        const nlohmann::json node = {{"name", "Speaker"}, {"components", {component}}};
        GameObject* object = Templates::Build(scene, node, "Prefabs/Speaker.json", nullptr);
        return object != nullptr ? object->GetComponent<AudioSource>() : nullptr;
    }
    testsupport::TempDir dir;
    std::filesystem::path previousRoot_;
    Scene scene;
};

TEST_F(AudioSourceDataTest, AClipNamedInDataLoadsAndAnEarlyPlayWaitsForIt) {
    AudioSource* source =
        Build({{"_clip", "Audio/Tone"}, {"_volume", 0.5}, {"_pitch", 2.0}, {"_loop", true}});
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Volume(), 0.5f);
    EXPECT_EQ(source->Pitch(), 2.0f);
    EXPECT_TRUE(source->Loop());
    EXPECT_FALSE(source->Clip());
    source->Play();
    // The early Play is remembered but does not count as playing while there is no clip.
    EXPECT_FALSE(source->IsPlaying());
    scene.RunFrame(0.1f);  // the frame's poll brings the clip, then the play starts
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Name(), "Audio/Tone.wav");
    EXPECT_TRUE(source->IsPlaying());
    // The frame that brings the clip starts the play but does not advance it. The next frame moves
    // it by 0.1 s times the pitch of 2, which gives 0.2.
    EXPECT_EQ(source->Time(), 0.0f);
    scene.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(source->Time(), 0.2f);  // at twice the speed
}

TEST_F(AudioSourceDataTest, PlayOnAwakeStartsWhenTheClipArrivesAndAStopCancels) {
    AudioSource* eager = Build({{"_clip", "Audio/Tone"}, {"_playOnAwake", true}});
    AudioSource* stopped = Build({{"_clip", "Audio/Tone"}, {"_playOnAwake", true}});
    // Comes while the clip is still loading, so it has to cancel the start that _playOnAwake left
    // waiting. The other source shows that the start would have happened.
    stopped->Stop();
    scene.RunFrame(0.1f);
    EXPECT_TRUE(eager->IsPlaying());
    EXPECT_FALSE(stopped->IsPlaying());
}

TEST_F(AudioSourceDataTest, AClipThatCannotLoadIsOneErrorNamingTheSourceAndField) {
    std::filesystem::create_directories(dir.Path() / "Prefabs");
    // An asset that exists but is of another kind. Its error names that kind, where the first
    // source's error says nothing was found.
    std::ofstream(dir.Path() / "Prefabs/Thing.json") << R"({"type": "Prefab"})";
    LogCapture log;
    AudioSource* missing = Build({{"_clip", "Audio/Nope"}, {"_playOnAwake", true}});
    AudioSource* wrongKind = Build({{"_clip", "Prefabs/Thing"}});
    scene.RunFrame(0.1f);
    missing->Play();
    scene.RunFrame(0.1f);
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_FALSE(wrongKind->Clip());
    const auto errors = log.Texts(LogLevel::Error);
    // The second frame adds no error, so a failed load is reported once and not tried again on
    // each frame.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "[AudioSource] Speaker: _clip: no audio clip at 'Audio/Nope' (looked for .ogg and "
              ".wav)");
    EXPECT_EQ(errors[1],
              "[AudioSource] Speaker: _clip: the asset at 'Prefabs/Thing' is a Prefab, not an "
              "audio clip");
    // A Play after the failure finds no clip and says so once.
    EXPECT_EQ(log.Count("has no clip"), 1);
}

TEST_F(AudioSourceDataTest, ADestroyedSourceNoLongerWaitsForItsClip) {
    AudioSource* source = Build({{"_clip", "Audio/Tone"}, {"_playOnAwake", true}});
    // Destroyed while its load is still pending, so the next frame finishes a load whose source is
    // gone.
    scene.DestroyImmediate(&source->GetGameObject());
    scene.RunFrame(0.1f);  // would reach a freed source if it still waited
    EXPECT_EQ(scene.FindObjectOfType<AudioSource>(), nullptr);
}

}  // namespace
