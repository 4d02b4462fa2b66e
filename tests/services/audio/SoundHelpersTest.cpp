// The sound table's interval gate and the frame-stepped fade-out, on the scene's own clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/audio/AudioUtilities.h"
#include "services/audio/RegisterAudio.h"
#include "services/audio/SoundManager.h"
#include "services/audio/SoundWrapper.h"
#include "services/audio/StreakSound.h"
#include "tests/services/audio/ScriptedSoundPlatform.h"

using namespace platform;
using Utilities::AudioUtilities;
using Utilities::SoundNames;
using Utilities::SoundWrapper;

namespace {

// A power of two is exact in a float, so steps add up without rounding: 16 of them make exactly
// 0.25 s and 64 make 1 s.
constexpr float kStep = 1.0f / 64.0f;

// An empty component whose only job is to own the fade's sequence, since StartSequence is called
// on a component in a scene.
struct Runner : Component {};

TEST(SoundWrapperTest, APlayPassesTheGateOnlyOnceItsDrawnIntervalHasGone) {
    RegisterAudioServiceComponents();
    Scene scene;
    // Entry 3 gives no interval and so keeps the defaults, drawn between 0.5 and 1 s. Entry 4 has
    // equal bounds, which leaves the draw only one result, 0.25 s.
    const nlohmann::json node = {
        {"name", "Sounds"},
        {"components",
         {{{"type", "SoundWrapper"},
           {"_soundDataList",
            {{{"SoundNameKey", 3}},
             {{"SoundNameKey", 4}, {"RandomMinInterval", 0.25}, {"RandomMaxInterval", 0.25}}}}}}}};
    auto* wrapper =
        Templates::Build(scene, node, "Scenes/Test.json", nullptr)->GetComponent<SoundWrapper>();
    ASSERT_NE(wrapper, nullptr);
    // References rather than copies: the checks below read the times that PlaySound writes through
    // the wrapper.
    const SoundWrapper::SoundData& first = wrapper->SoundDataList()[0];
    const SoundWrapper::SoundData& second = wrapper->SoundDataList()[1];
    // Minus infinity makes the time since the last play infinite, so the first play passes however
    // early it comes.
    EXPECT_EQ(first.LastPlayedTime(), -std::numeric_limits<float>::infinity());
    EXPECT_GE(first.CurrentInterval(), 0.5f);
    EXPECT_LE(first.CurrentInterval(), 1.0f);
    EXPECT_FLOAT_EQ(second.CurrentInterval(), 0.25f);

    scene.RunFrame(kStep);
    wrapper->PlaySound(SoundNames{3});
    const float played = first.LastPlayedTime();
    EXPECT_FLOAT_EQ(played, Time::GetTime());
    // Twice within half a second: the second call is gated, whatever the draw.
    for (int i = 0; i < 31; ++i) {
        // The last of these 31 steps is at 31/64 = 0.484 s, still under the smallest interval of
        // 0.5 s. A gated call must also leave the time of the last play alone, or repeated calls
        // would push the gate ahead of them.
        scene.RunFrame(kStep);
        wrapper->PlaySound(SoundNames{3});
        EXPECT_EQ(first.LastPlayedTime(), played);
    }
    // After a second, any draw has gone by.
    for (int i = 0; i < 33; ++i) {
        // 31 + 33 = 64 steps, exactly 1 s since the play, which is the longest interval that can
        // be drawn.
        scene.RunFrame(kStep);
    }
    wrapper->PlaySound(SoundNames{3});
    EXPECT_GT(first.LastPlayedTime(), played);

    // A fixed gap of 0.25 s: gated before it, passed at it.
    wrapper->PlaySound(SoundNames{4});
    const float fourth = second.LastPlayedTime();
    // One frame of 15 steps, 0.234375 s, stops a single step short of the interval; the next step
    // lands on 0.25 s exactly.
    scene.RunFrame(0.25f - kStep);
    wrapper->PlaySound(SoundNames{4});
    EXPECT_EQ(second.LastPlayedTime(), fourth);
    scene.RunFrame(kStep);
    wrapper->PlaySound(SoundNames{4});
    EXPECT_GT(second.LastPlayedTime(), fourth);

    // The capture starts here so that the comparison sees the warning of this one call.
    LogCapture log;
    wrapper->PlaySound(SoundNames{7});
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[SoundWrapper.PlaySound] unknown sound name 7"});
}

TEST(AudioUtilitiesTest, TheFadeSetsTheGainFrameCountPlusOneTimesThenPauses) {
    struct Case {
        const char* what;
        float duration;
        int zeroFramesFirst;
        std::vector<float> gains;  // of a start gain of 0.8, the last one the closing 0
        int framesUntilPaused;
    };
    // Four frames give fractions 0.25, 0.5, 0.75, 1 and a clamped 1.25. At 0.25 the curve is 3 *
    // 0.0625 - 2 * 0.015625 = 0.15625, so the gain is 0.8 * (1 - 0.15625) = 0.675. A closing 0
    // follows, making six writes in five frames, because the first write happens inside
    // StartSequence.
    const Case cases[] = {
        {"four frames", 4 * kStep, 0, {0.675f, 0.4f, 0.125f, 0.0f, 0.0f, 0.0f}, 5},
        {"shorter than a frame", 0.01f, 0, {0.0f, 0.0f}, 1},
        {"none at all", 0.0f, 0, {0.0f, 0.0f}, 1},
        // A game paused when the fade begins: it waits for a frame that has time.
        {"begun without time", 2 * kStep, 2, {0.4f, 0.0f, 0.0f, 0.0f}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        auto* runner = scene.CreateObject("Runner")->AddComponent<Runner>();
        soundtest::ScriptedSource source;
        source.gain = 0.8f;
        source.playing = true;
        // This frame sets the delta time that the sequence sees when it starts, so a zero here is
        // what makes a fade begin without time.
        scene.RunFrame(c.zeroFramesFirst > 0 ? 0.0f : kStep);
        runner->StartSequence(
            AudioUtilities::FadeOut(source, c.duration, &AudioUtilities::SmoothStep));
        int frames = 0;
        // The bound of 20 turns a fade that never pauses into a failed frame count instead of an
        // endless loop.
        while (!source.paused && frames < 20) {
            // The frame run before the sequence counts as the first of zeroFramesFirst: with 2,
            // only the first pass of this loop has no time.
            scene.RunFrame(frames + 1 < c.zeroFramesFirst ? 0.0f : kStep);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilPaused);
        // Fatal, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(source.gains.size(), c.gains.size());
        for (size_t i = 0; i < c.gains.size(); ++i) {
            EXPECT_NEAR(source.gains[i], c.gains[i], 1e-6f) << i;
            EXPECT_FALSE(std::isnan(source.gains[i]));
        }
        EXPECT_FALSE(source.playing);
    }
}

TEST(AudioUtilitiesTest, SmoothStepClampsItsFraction) {
    EXPECT_FLOAT_EQ(AudioUtilities::SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(AudioUtilities::SmoothStep(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(AudioUtilities::SmoothStep(2.0f, 4.0f, 2.0f), 4.0f);
    // Unclamped, an infinite fraction would end in infinity minus infinity, which is NaN. Clamped
    // to 1 it gives the end value.
    EXPECT_FLOAT_EQ(AudioUtilities::SmoothStep(0.8f, 0.0f, std::numeric_limits<float>::infinity()),
                    0.0f);
}

}  // namespace

namespace {

TEST(StreakSoundTest, QuickPlaysClimbTheClipsAndStayOnTheLastAndAPauseStartsAgain) {
    RegisterAudioServiceComponents();
    auto sound = std::make_shared<soundtest::ScriptedSoundPlatform>();
    for (const char* name : {"Pop1", "Pop2", "Pop3"}) {
        sound->AddClip(name, 0.1f);
    }
    // The platform has to be current before the scene is built, because the manager gets its
    // sources from it.
    Plovex::SoundPlatform::SetCurrent(sound);
    Scene scene;
    const nlohmann::json node = {
        {"name", "Sound"},
        {"components",
         {{{"type", "SoundManager"}, {"seChannelCount", 1}},
          {{"type", "StreakSound"}, {"_clips", {"Pop1", "Pop2", "Pop3"}}, {"_volume", -4}}}}};
    GameObject* object = Templates::Build(scene, node, "Scenes/Test.json", nullptr);
    auto* streak = object->GetComponent<Plovex::StreakSound>();
    auto* manager = object->GetComponent<Plovex::SoundManager>();
    ASSERT_NE(streak, nullptr);

    // A play every 0.25 s, within the 0.6 s window.
    std::vector<std::string> clips;
    // With two music channels created first, the only effect channel has source 2. The clips are
    // not preloaded, so the update with no time lets the requested one start before played.back()
    // is read.
    for (int i = 0; i < 5; ++i) {
        scene.RunFrame(0.25f);
        streak->Play();
        manager->ManualUpdate(0.0f);
        clips.push_back(sound->PathOf(sound->sources[2]->played.back()));
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"Pop1", "Pop2", "Pop3", "Pop3", "Pop3"}));
    EXPECT_FLOAT_EQ(sound->sources[2]->gain, Plovex::SoundManager::FromDecibel(-4.0f));
    // Three frames make 0.75 s since the last play, past the 0.6 s window; two would make only 0.5
    // s and carry the streak on.
    scene.RunFrame(0.25f);
    scene.RunFrame(0.25f);
    scene.RunFrame(0.25f);
    streak->Play();
    EXPECT_EQ(streak->Streak(), 0);
}

}  // namespace
