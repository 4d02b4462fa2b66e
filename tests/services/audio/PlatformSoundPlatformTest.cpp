// The sound manager on the platform's own audio (the silent output, which keeps time): a clip
// file loads by path under the root folder, plays on an effect channel at the requested level and
// frees the channel when it ends; a missing file and a file of another kind give the manager's
// two error lines.
#include "services/audio/PlatformSoundPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "services/audio/AudioController.h"
#include "services/audio/RegisterAudio.h"
#include "services/audio/SoundManager.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Plovex::SoundManager;

namespace {

constexpr float kStep = 1.0f / 50.0f;

class PlatformSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAudioServiceComponents();
        RegisterAudioComponents();
        // A quarter second of a quiet tone at 8 kHz.
        std::vector<std::int16_t> samples(2000);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>((i % 40) < 20 ? 3000 : -3000);
        }
        const std::vector<unsigned char> wav = EncodeWav(1, 8000, samples);
        assets.Write("Sounds/blip.wav", std::string(wav.begin(), wav.end()));
        assets.Write("Sounds/notclip.json", R"({"type": "SoundManager"})");
        AssetDatabase::SetRoot(assets.Path());
        // Decoded inside the frames, so that frames, not the worker's pace, say when it arrives.
        AudioClips::SetDecodeMode(AudioDecodeMode::Stepped);
        Plovex::SoundPlatform::SetCurrent(std::make_shared<Plovex::PlatformSoundPlatform>());
        const nlohmann::json node = {
            {"name", "Sound"},
            {"components", {{{"type", "SoundManager"}, {"assetRootPath", "Sounds"}}}}};
        GameObject* object = Templates::Build(scene, node, "Scenes/Test.json", nullptr);
        manager = object->GetComponent<SoundManager>();
    }
    const AudioSource* SourceOf(int channel) const {
        return scene.Find("Sound/SeChannel" + std::to_string(channel))->GetComponent<AudioSource>();
    }
    // Frames until the condition holds, at most two seconds' worth; -1 if it never does.
    template <class F>
    int FramesUntil(F condition) {
        for (int i = 0; i < 100; ++i) {
            if (condition()) {
                return i;
            }
            scene.RunFrame(kStep);
        }
        return condition() ? 100 : -1;
    }

    testsupport::TempDir assets;
    Scene scene;
    SoundManager* manager = nullptr;
};

TEST_F(PlatformSoundTest, AClipPlaysOnItsChannelAtItsLevelAndFreesItWhenItEnds) {
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(SourceOf(0), nullptr);
    EXPECT_EQ(manager->PlaySe("blip", -20.0f), 0);
    ASSERT_GE(FramesUntil([&] { return SourceOf(0)->IsPlaying(); }), 0);
    ASSERT_NE(SourceOf(0)->Clip(), nullptr);
    EXPECT_EQ(SourceOf(0)->Clip()->Name(), "Sounds/blip.wav");
    EXPECT_NEAR(SourceOf(0)->Volume(), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(manager->Clips()->GetClipLength("blip"), 0.25f);
    // A quarter second of frames, and a few for the end to be seen.
    const int frames = FramesUntil([&] { return !manager->SeChannel(0)->Busy(); });
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 16);
    EXPECT_FALSE(SourceOf(0)->IsPlaying());
    EXPECT_EQ(manager->Clips()->Find("blip")->ReferenceCount(), 0);
}

TEST_F(PlatformSoundTest, AMissingFileAndAnotherKindOfAssetAreTheTwoErrors) {
    LogCapture log;
    manager->PlaySe("nothing");
    manager->PlaySe("notclip");
    ASSERT_GE(FramesUntil([&] {
                  return !manager->IsClipLoading("nothing") && !manager->IsClipLoading("notclip");
              }),
              0);
    scene.RunFrame(kStep);
    const auto errors = log.Texts(LogLevel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "can't load asset name=nothing"), 1);
    EXPECT_EQ(
        std::count(errors.begin(), errors.end(), "the asset is not AudioClip type=SoundManager"),
        1);
    EXPECT_FALSE(manager->SeChannel(0)->Busy());
    EXPECT_FALSE(manager->SeChannel(1)->Busy());
}

}  // namespace

namespace {

TEST_F(PlatformSoundTest, AnAudioControllerFadesItsSourceOutAndReplaysItAtItsFirstVolume) {
    const nlohmann::json node = {
        {"name", "Jingle"},
        {"components",
         {{{"type", "AudioSource"}, {"_clip", "Sounds/blip"}, {"_volume", 0.5}, {"_loop", true}},
          {{"type", "AudioController"},
           {"_audioSource", {{"ref", "."}, {"component", "AudioSource"}}},
           {"_fadeOutDuration", 0.1}}}}};
    LogCapture log;
    GameObject* object = Templates::Build(scene, node, "Scenes/Jingle.json", nullptr);
    ASSERT_EQ(log.CountAt(LogLevel::Error), 0) << log.Texts(LogLevel::Error)[0];
    auto* source = object->GetComponent<AudioSource>();
    auto* controller = object->GetComponent<Utilities::AudioController>();
    EXPECT_FLOAT_EQ(controller->DefaultVolume(), 0.5f);
    source->Play();
    ASSERT_GE(FramesUntil([&] { return source->IsPlaying(); }), 0);

    controller->FadeOut();
    EXPECT_LT(source->Volume(), 0.5f);
    // 0.1 s at 50 frames a second is 5 frames, the gain set 6 times, the pause a frame later.
    const int frames = FramesUntil([&] { return source->IsPaused(); });
    EXPECT_EQ(frames, 6);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);

    // Half way through another fade, a replay cuts it and starts over at the first volume.
    source->UnPause();
    source->SetVolume(0.5f);
    controller->FadeOut();
    scene.RunFrame(kStep);
    controller->Replay();
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    scene.RunFrame(kStep);
    scene.RunFrame(kStep);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f) << "the cut fade no longer runs";
}

}  // namespace
