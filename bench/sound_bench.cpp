// The sound manager's update with every channel busy, against the whole headless frame of the
// game (Level09, the bot playing, which already carries the scene's sound manager). The channels
// hold looping clips that are all fading, so every update moves every fade and writes every gain:
// the most an update does. Sources stand in for the platform's and always report playing.
//
//   sound_bench [--runs N]    each figure is measured N times (3 by default)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "bench/support/Verdict.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "services/audio/SoundManager.h"
#include "services/audio/SoundPlatform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 1000;
constexpr int kUpdates = 20000;
constexpr int kDefaultRuns = 3;
constexpr double kTargetPercent = 2.0;

struct BusySource final : Plovex::SoundSource {
    void SetClip(const Plovex::SoundAsset*) override {}
    void Play() override { time = 0.001f; }
    void Stop() override {}
    void Pause() override {}
    void SetLoop(bool value) override { loop = value; }
    bool Loop() const override { return loop; }
    void SetPitch(float value) override { pitch = value; }
    float Pitch() const override { return pitch; }
    void SetGain(float value) override { gain = value; }
    float Gain() const override { return gain; }
    bool IsPlaying() const override { return true; }
    float Time() const override { return time; }
    void SetTime(float seconds) override { time = seconds; }
    bool loop = false;
    float pitch = 1.0f;
    float gain = 1.0f;
    float time = 0.0f;
};

struct Loaded final : Plovex::SoundClipLoad {
    Plovex::SoundAsset asset{true, "AudioClip", 30.0f, nullptr};
    bool Done() const override { return true; }
    const Plovex::SoundAsset* Asset() const override { return &asset; }
    void Unload() override {}
};

struct BusyPlatform final : Plovex::SoundPlatform {
    std::unique_ptr<Plovex::SoundSource> AddSource(platform::GameObject&) override {
        return std::make_unique<BusySource>();
    }
    std::shared_ptr<Plovex::SoundClipLoad> LoadClip(const std::string&) override {
        return std::make_shared<Loaded>();
    }
    double Now() const override { return 0.0; }
};

// Microseconds per update of a manager whose channels (as many as the main scene gives it) all
// play looping clips that fade in over far longer than the measurement.
double UpdateMicros(int seChannels) {
    Plovex::SoundPlatform::SetCurrent(std::make_shared<BusyPlatform>());
    platform::Scene scene;
    const nlohmann::json node = {
        {"name", "Sound"},
        {"components",
         {{{"type", "SoundManager"}, {"autoUpdate", false}, {"seChannelCount", seChannels}}}}};
    auto* manager = platform::Templates::Build(scene, node, "bench", nullptr)
                        ->GetComponent<Plovex::SoundManager>();
    // The first track fades out while the second fades in; every effect fades out, slowly.
    manager->PlayBgm("music", -10.0f);
    manager->PlayBgm("music2", -10.0f, true, 1e6f, 1e6f, 1e6f);
    for (int i = 0; i < seChannels; ++i) {
        manager->PlaySe("loop" + std::to_string(i), -10.0f, true);
        manager->StopSe(i, 1e6f);
    }
    manager->ManualUpdate(0.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdates; ++i) {
        manager->ManualUpdate(0.016f);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int busy = 0;
    for (int i = 0; i < seChannels; ++i) {
        busy += manager->SeChannel(i)->Busy() ? 1 : 0;
    }
    busy += manager->BgmChannel(0)->Busy() ? 1 : 0;
    busy += manager->BgmChannel(1)->Busy() ? 1 : 0;
    if (busy != seChannels + 2) {
        std::printf("only %d of %d channels stayed busy\n", busy, seChannels + 2);
    }
    Plovex::SoundPlatform::SetCurrent(nullptr);
    return seconds * 1e6 / kUpdates;
}

int SceneEffectChannels(const fs::path& assets) {
    std::ifstream in(assets / "Scenes/Main.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& object : scene["objects"]) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "SoundManager") {
                return component.value("seChannelCount", 4);
            }
        }
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArgs(argc, argv, kDefaultRuns);
    const fs::path assets = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    RegisterAllComponents();
    const int channels = SceneEffectChannels(assets);
    std::vector<double> frames;
    std::vector<double> updates;
    for (int run = 0; run < runs; ++run) {
        bench::HeadlessGame game({assets, "Levels/Level09", bench::Player::Bot, 1});
        game.Play(kWarmUpFrames);
        frames.push_back(game.Measure(kMeasuredFrames).FrameMicros());
        updates.push_back(UpdateMicros(channels));
    }
    std::printf("%-44s", "run");
    for (int run = 0; run < runs; ++run) {
        std::printf("%10d", run + 1);
    }
    std::printf("\n%-44s", "headless frame, Level09 bot (µs)");
    for (double f : frames) {
        std::printf("%10.2f", f);
    }
    const std::string updateLabel =
        "sound update, 2 + " + std::to_string(channels) + " channels busy (µs)";
    std::printf("\n%-44s", updateLabel.c_str());
    for (double u : updates) {
        std::printf("%10.3f", u);
    }
    std::printf("\n\n");
    const double frame = bench::Median(frames);
    const double update = bench::Median(updates);
    bench::PrintVerdict("ratio", "sound update / headless frame (median)", 100.0 * update / frame,
                        "%", {bench::Bound::Below, kTargetPercent});
    return 0;
}
