// From a play request to the first mixed sample, for a clip already decoded and cached: the
// time a sound waits before anyone could hear it. On OpenAL Soft's null driver (ALSOFT_DRIVERS,
// unless the caller chose a driver), which mixes in real time in the same periods as a sound
// card; the platform asks for 100 mixes a second. Target: within one 60 Hz frame.
//   audio_bench [--trials N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Verdict.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

std::shared_ptr<const AudioClip> Tone() {
    std::vector<std::int16_t> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>((i / 50) % 2 == 0 ? 8000 : -8000);
    }
    return std::make_shared<const AudioClip>("Tone", 1, 44100, std::move(samples));
}

// Milliseconds from Play until the mixer has taken the first samples of the clip.
double PlayToFirstMix(AudioSource& source) {
    const auto start = Clock::now();
    source.Play();
    while (source.TimeSamples() == 0) {
        if (Clock::now() - start > std::chrono::seconds(1)) {
            return 1000.0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 60;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--trials") {
            trials = std::max(5, std::atoi(argv[i + 1]));
        }
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    AudioSystem::SetDefaultOptions({AudioOutput::Device, ""});
    Scene scene;
    auto* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    AudioSystem& system = AudioSystem::Of(scene);
    if (!system.HasDevice()) {
        std::fprintf(stderr, "audio_bench: no OpenAL device could be opened\n");
        return 1;
    }
    std::printf("audio_bench: %s, %d trials\n", system.BackendName().c_str(), trials);
    source->SetClip(Tone());
    // The first play also hands the clip's samples to the device.
    const double first = PlayToFirstMix(*source);
    source->Stop();
    std::vector<double> waits;
    for (int i = 0; i < trials; ++i) {
        // Requests land at different moments of the mixer's period.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + (i * 3700) % 10000));
        waits.push_back(PlayToFirstMix(*source));
        source->Stop();
    }
    bench::PrintVerdict("figure", "first play of the clip, to the first mixed sample", first, "ms",
                        {});
    bench::PrintVerdict("figure", "play to first mixed sample, median", Percentile(waits, 0.5),
                        "ms", {});
    bench::PrintVerdict("target", "play to first mixed sample, 95th percentile",
                        Percentile(waits, 0.95), "ms", {bench::Bound::AtMost, kFrameMs});
    bench::PrintVerdict("figure", "play to first mixed sample, worst", Percentile(waits, 1.0), "ms",
                        {});

    // The silent output, headless: the first sample is mixed in the frame after the request.
    AudioSystem::SetDefaultOptions({});
    Scene silentScene;
    auto* silent = silentScene.CreateObject("Speaker")->AddComponent<AudioSource>();
    silent->SetClip(Tone());
    silent->Play();
    int frames = 0;
    while (silent->TimeSamples() == 0 && frames < 10) {
        silentScene.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    bench::PrintVerdict("target", "silent output: frames from play to first mixed sample", frames,
                        "frames", {bench::Bound::AtMost, 1.0});
    return 0;
}
