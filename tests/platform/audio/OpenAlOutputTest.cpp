// The OpenAL Soft output. In this process OpenAL runs its null driver, so no sound card is
// needed; the capture test runs a program of its own against OpenAL's wave writer and measures
// what was mixed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class OpenAlOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read once a process, when OpenAL is first used: every test here wants the null driver.
        setenv("ALSOFT_DRIVERS", "null", 1);
        AudioSystem::SetDefaultOptions({AudioOutput::Device, ""});
    }
    // Waits, in real time, until the condition holds; false after `seconds`.
    template <class F>
    static bool WaitFor(F&& condition, double seconds = 1.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(OpenAlOutputTest, ASourcePlaysPausesAndStopsOnTheDevice) {
    Scene scene;
    auto* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    AudioSystem& system = AudioSystem::Of(scene);
    ASSERT_TRUE(system.HasDevice());
    EXPECT_EQ(system.BackendName(), "OpenAL Soft");
    // A quarter of a second, so that it cannot end while the test looks at it.
    source->SetClip(std::make_shared<const AudioClip>(
        "Tone", 2, 44100, audiotest::Tone(2, 44100, 11025, 440.0, 0.5)));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return source->TimeSamples() > 0; }));
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
    const int held = source->TimeSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(source->TimeSamples(), held);
    source->SetTimeSamples(100);
    EXPECT_EQ(source->TimeSamples(), 100);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0);
    // Started from a position set while stopped, looping past the end.
    source->SetLoop(true);
    source->SetTimeSamples(11000);
    source->Play();
    ASSERT_TRUE(WaitFor([&] { return source->TimeSamples() < 11000; }));
    EXPECT_TRUE(source->IsPlaying());
    source->SetLoop(false);
    ASSERT_TRUE(WaitFor([&] { return !source->IsPlaying(); }));
    EXPECT_EQ(source->TimeSamples(), 0);
}

TEST_F(OpenAlOutputTest, TheListenerPausesTheWholeDevice) {
    Scene scene;
    auto* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(std::make_shared<const AudioClip>(
        "Tone", 1, 44100, audiotest::Tone(1, 44100, 22050, 440.0, 0.5)));
    source->Play();
    ASSERT_TRUE(WaitFor([&] { return source->TimeSamples() > 0; }));
    AudioListener::SetPause(true);
    const int held = source->TimeSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(source->TimeSamples(), held);
    EXPECT_TRUE(source->IsPlaying());
    AudioListener::SetPause(false);
    EXPECT_TRUE(WaitFor([&] { return source->TimeSamples() != held; }));
}

TEST_F(OpenAlOutputTest, AMissingDeviceIsOneWarningAndASilentScene) {
    AudioSystem::SetDefaultOptions({AudioOutput::Device, "No Such Device"});
    LogCapture log;
    Scene scene;
    auto* first = scene.CreateObject("A")->AddComponent<AudioSource>();
    auto* second = scene.CreateObject("B")->AddComponent<AudioSource>();
    first->SetClip(std::make_shared<const AudioClip>("Tone", 1, 8000,
                                                     audiotest::Tone(1, 8000, 800, 440, 0.5)));
    first->Play();
    second->Play();
    scene.RunFrame(0.05f);
    EXPECT_FALSE(AudioSystem::Of(scene).HasDevice());
    EXPECT_EQ(AudioSystem::Of(scene).BackendName(), "silent");
    EXPECT_TRUE(first->IsPlaying());
    const auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "[AudioSystem] no audio device 'No Such Device'; the game plays silent");
    EXPECT_EQ(warnings[1], "[AudioSource.Play] B has no clip");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

// Only OpenAL's wave writer shows what really left the mixer: a tone played at a gain comes
// out at that gain, on both channels, at its own pitch.
TEST(OpenAlCaptureTest, APlayedClipReachesTheOutputAtItsGain) {
    testsupport::TempDir dir;
    constexpr double kAmplitude = 0.5;
    constexpr double kHz = 441.0;  // a whole number of samples a cycle at 44.1 kHz
    audiotest::WriteToneWav(dir.Path() / "Audio/Tone.wav", 1, 44100, 8820, kHz, kAmplitude);
    const auto out = dir.Path() / "mixed.wav";
    const auto config = dir.Write(
        "alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + out.string() + "\n");
    struct Run {
        double volume;
        double pitch;
    };
    for (const Run run : {Run{0.5, 1.0}, Run{0.25, 2.0}}) {
        std::filesystem::remove(out);
        const auto result = testsupport::RunCommand(
            "env -u ALSOFT_DRIVERS ALSOFT_CONF='" + config.string() +
            "' '" SINKHOLE_BIN_DIR "/audio_capture' '" + dir.Path().string() + "' Audio/Tone " +
            std::to_string(run.volume) + " " + std::to_string(run.pitch));
        ASSERT_EQ(result.exitCode, 0) << result.output;

        std::ifstream in(out, std::ios::binary);
        const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
        WavLayout layout;
        std::string error;
        ASSERT_TRUE(ParseWav(file, layout, error)) << error;
        ASSERT_EQ(layout.channels, 2);
        std::vector<std::int16_t> mixed(layout.frames * 2);
        ConvertWavFrames(file, layout, 0, layout.frames, mixed.data());

        // Where the tone is: between the first and last frame that is not silent.
        size_t first = layout.frames;
        size_t last = 0;
        for (size_t f = 0; f < layout.frames; ++f) {
            if (mixed[2 * f] != 0 || mixed[2 * f + 1] != 0) {
                first = std::min(first, f);
                last = f;
            }
        }
        ASSERT_LT(first, last) << "nothing was mixed";
        const double expectedFrames = 8820 / run.pitch * layout.frequency / 44100.0;
        EXPECT_NEAR(static_cast<double>(last - first + 1), expectedFrames, 0.01 * expectedFrames);
        // Whole cycles from the middle of it.
        const auto cycle = static_cast<size_t>(layout.frequency / (kHz * run.pitch));
        const size_t from = first + 10 * cycle;
        const size_t to = from + 10 * cycle;
        const double expectedRms = kAmplitude * run.volume / std::sqrt(2.0);
        for (int channel : {0, 1}) {
            EXPECT_NEAR(audiotest::Rms(mixed, 2, channel, from, to), expectedRms,
                        0.01 * expectedRms)
                << "channel " << channel << " at volume " << run.volume;
        }
        // The pitch: one rising zero crossing a cycle.
        int rising = 0;
        for (size_t f = from + 1; f < to; ++f) {
            rising += mixed[2 * (f - 1)] < 0 && mixed[2 * f] >= 0 ? 1 : 0;
        }
        EXPECT_NEAR(rising, 10, 1) << "at pitch " << run.pitch;
    }
}

}  // namespace
