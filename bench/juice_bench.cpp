// The costs of the toolkit's feel pieces: a big-number add and text per operation against a
// 64-bit integer add and std::to_chars, and what an idle hit stop and shake add to a headless
// frame of the game.
//
//   juice_bench [--runs N] [Google Benchmark flags]    N plays of Level09 per case (5 by default)
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "bench/Ratios.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"
#include "game/flow/Main.h"
#include "game/numbers/BigNumber.h"
#include "game/numbers/DollarUnitConversion.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kOperands = 1024;  // a power of two: the index wraps by a mask

std::array<BigNumber, kOperands> BigOperands() {
    std::array<BigNumber, kOperands> numbers;
    std::uint64_t x = 12345;
    for (std::size_t i = 0; i < kOperands; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // Mantissas of every size and indices 0 ... 3, so adds align, carry and drop.
        numbers[i] =
            BigNumber(static_cast<std::int64_t>((x >> 33) % 999999), static_cast<int>(i % 4));
    }
    return numbers;
}

std::array<std::int64_t, kOperands> IntOperands() {
    std::array<std::int64_t, kOperands> numbers;
    std::uint64_t x = 12345;
    for (std::size_t i = 0; i < kOperands; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        numbers[i] = static_cast<std::int64_t>(x >> 20);
    }
    return numbers;
}

void BM_BigNumberAdd(benchmark::State& state) {
    const auto operands = BigOperands();
    BigNumber sum(1, 0);
    std::size_t i = 0;
    for (auto _ : state) {
        sum = operands[i] + operands[(i + 1) & (kOperands - 1)];
        benchmark::DoNotOptimize(sum);
        i = (i + 1) & (kOperands - 1);
    }
}

void BM_Int64Add(benchmark::State& state) {
    const auto operands = IntOperands();
    std::int64_t sum = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        sum = operands[i] + operands[(i + 1) & (kOperands - 1)];
        benchmark::DoNotOptimize(sum);
        i = (i + 1) & (kOperands - 1);
    }
}

void BM_BigNumberToString(benchmark::State& state) {
    const auto operands = BigOperands();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = operands[i].ToString();
        benchmark::DoNotOptimize(text);
        i = (i + 1) & (kOperands - 1);
    }
}

void BM_CompactNumberText(benchmark::State& state) {
    const auto operands = IntOperands();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = Utilities::CompactNumberText(operands[i] >> 20);
        benchmark::DoNotOptimize(text);
        i = (i + 1) & (kOperands - 1);
    }
}

void BM_ToChars(benchmark::State& state) {
    const auto operands = IntOperands();
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), operands[i]);
        std::string text(buffer, result.ptr);  // the same string a text label takes
        benchmark::DoNotOptimize(text);
        i = (i + 1) & (kOperands - 1);
    }
}

BENCHMARK(BM_BigNumberAdd);
BENCHMARK(BM_Int64Add);
BENCHMARK(BM_BigNumberToString);
BENCHMARK(BM_CompactNumberText);
BENCHMARK(BM_ToChars);

// A scene object carrying an idle hit stop and an idle shake of the main camera, as a scene
// binds them: nothing runs until an event calls them.
constexpr const char* kIdleJuice = R"({"name": "Juice", "components": [
    {"type": "GlobalHitStopperObj"},
    {"type": "ObjectShake", "_targetTransform": {"ref": "/MainCamera"}}]})";

// A figure of a scene that lacks the pieces would be a figure of nothing.
void BuildOrExit(platform::Scene& scene, const char* text) {
    platform::BuildReport report;
    platform::Templates::Build(scene, nlohmann::json::parse(text), "juice_bench", nullptr, nullptr,
                               &report);
    if (report.errors > 0) {
        std::fprintf(stderr, "juice_bench: the idle hit stop and shake did not build\n");
        std::exit(1);
    }
}

constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 1000;
constexpr int kDefaultRuns = 5;

bench::TickTotals PlayIdle(const fs::path& assets, bool withJuice) {
    bench::HeadlessGame game({assets, "Levels/Level09", bench::Player::Nobody, 1});
    if (withJuice) {
        BuildOrExit(game.GameScene(), kIdleJuice);
    }
    game.Play(kWarmUpFrames);
    return game.Measure(kMeasuredFrames);
}

// The idle pieces alone: frames of a scene that holds only them, against an empty scene.
double IdleNanosPerFrame(bool withJuice) {
    platform::Time::Reset();
    platform::Scene scene;
    if (withJuice) {
        platform::Templates::Build(scene, nlohmann::json::parse(R"({"name": "Juice", "components": [
                {"type": "GlobalHitStopperObj"}, {"type": "ObjectShake"}]})"),
                                   "juice_bench", nullptr);
    }
    constexpr int kFrames = 200000;
    for (int i = 0; i < 1000; ++i) {
        scene.RunFrame(0.02f);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        scene.RunFrame(0.02f);
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / kFrames;
}

// Level01 as the bot clears it, from its first frame to the cleared picture: with the main
// scene's juice bound to its level-ups and the kill, or with the Juice object taken out after
// loading (its calls then find no target and are passed over).
bench::TickTotals PlayBoundJuice(const fs::path& assets, bool withJuice) {
    bench::HeadlessGame game({assets, "Levels/Level01", bench::Player::Bot, 1});
    platform::Scene& scene = game.GameScene();
    platform::GameObject* juice = scene.Find("Juice");
    if (juice == nullptr) {
        std::fprintf(stderr, "juice_bench: the main scene has no Juice object\n");
        std::exit(1);
    }
    if (!withJuice) {
        scene.DestroyImmediate(juice);
    }
    const Main* main = scene.FindObjectOfType<Main>();
    // The driver makes its state machine in its first frame.
    const auto cleared = [main] {
        const GameStateMachine* states = main != nullptr ? main->GameStateMachineOf() : nullptr;
        return states != nullptr && states->CurrentState() == GameState::Completed;
    };
    bench::TickTotals totals;
    constexpr int kChunk = 1;
    constexpr int kLimit = 120 * 50;
    while (totals.frames < kLimit && !cleared()) {
        totals += game.Measure(kChunk);
    }
    if (!cleared()) {
        std::fprintf(stderr, "juice_bench: the bot did not clear Level01\n");
        std::exit(1);
    }
    return totals;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArgs(argc, argv, kDefaultRuns);
    RegisterAllComponents();
    bench::RunWithRatios(
        argc, argv,
        {{"big-number add / int64 add", "BM_BigNumberAdd", "BM_Int64Add", 0.0},
         {"big-number text / std::to_chars", "BM_BigNumberToString", "BM_ToChars", 0.0},
         {"compact score text / std::to_chars", "BM_CompactNumberText", "BM_ToChars", 0.0}});

    std::printf("\nIdle hit stop and shake, ns per frame of a scene holding only them\n");
    const double empty = IdleNanosPerFrame(false);
    const double juice = IdleNanosPerFrame(true);
    std::printf("  empty scene %.0f ns, with the two idle components %.0f ns: +%.0f ns\n", empty,
                juice, juice - empty);

    const fs::path assets = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    std::printf("\nLevel09 idle, %d frames after %d of warm-up, %d runs; µs per fixed tick\n",
                kMeasuredFrames, kWarmUpFrames, runs);
    bench::PrintTickHeader("case");
    std::vector<bench::TickTotals> without;
    std::vector<bench::TickTotals> with;
    // Interleaved, so a slow spell of a shared machine hits both cases alike.
    for (int run = 0; run < runs; ++run) {
        without.push_back(PlayIdle(assets, false));
        with.push_back(PlayIdle(assets, true));
    }
    bench::PrintTickRows("without", without);
    bench::PrintTickRows("with hit stop+shake", with);
    const auto frame = [](const bench::TickTotals& t) { return t.FrameMicros(); };
    const double before = bench::MedianOf(without, frame);
    const double after = bench::MedianOf(with, frame);
    std::printf("\n");
    bench::PrintVerdict("figure", "frame added by an idle hit stop and shake (median)",
                        after - before, "µs per frame", {});
    bench::PrintVerdict("figure", "the same, as a share of the frame",
                        100.0 * (after - before) / before, "%", {});
    bench::PrintVerdict("figure", "the two idle components alone", (juice - empty) / 1000.0,
                        "µs per frame", {});

    std::printf(
        "\nLevel01 cleared by the bot, first frame to the cleared picture, %d runs; µs per "
        "fixed tick\n",
        runs);
    bench::PrintTickHeader("case");
    std::vector<bench::TickTotals> unbound;
    std::vector<bench::TickTotals> bound;
    for (int run = 0; run < runs; ++run) {
        unbound.push_back(PlayBoundJuice(assets, false));
        bound.push_back(PlayBoundJuice(assets, true));
    }
    bench::PrintTickRows("Juice taken out", unbound);
    bench::PrintTickRows("Juice bound", bound);
    const auto perFrame = [](const bench::TickTotals& t) {
        return t.frames > 0 ? t.frameSeconds * 1e6 / t.frames : 0.0;
    };
    std::printf("  frames played: %d taken out, %d bound (the stops' frames run no fixed step)\n",
                unbound.front().frames, bound.front().frames);
    std::printf("\n");
    bench::PrintVerdict("figure", "frame cost with the juice bound (median)",
                        bench::MedianOf(bound, perFrame), "µs per frame", {});
    bench::PrintVerdict("figure", "frame cost with the Juice taken out (median)",
                        bench::MedianOf(unbound, perFrame), "µs per frame", {});
    bench::PrintVerdict("figure", "fixed tick with the juice bound, less taken out (median)",
                        bench::MedianOf(bound, frame) - bench::MedianOf(unbound, frame),
                        "µs per fixed tick", {});
    return 0;
}
