// The largest shipped level, Level09, played headless three ways: nobody touching the screen, a
// finger dragging the hole round in circles, and the bot. Every figure of a run is taken in the
// same ticks: the whole frame, the fixed tick, the physics world's step inside it and Bullet's own
// stepSimulation inside that; the engine's overhead is the fixed tick minus Bullet's step.
//
//   game_bench [--runs N]    each case is built and played N times (3 by default)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Verdict.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"

namespace fs = std::filesystem;

namespace {

// Loading, then play until the blocks that start awake have settled; the measured frames end
// well inside the 30 s collecting phase, so every one is a frame of play.
constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 1000;
constexpr int kDefaultRuns = 3;
constexpr double kFingerEngineTargetMicros = 25.0;

struct Case {
    const char* label;
    bench::Player player;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArgs(argc, argv, kDefaultRuns);
    const fs::path assets = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    const std::vector<Case> cases = {{"Level09 idle", bench::Player::Nobody},
                                     {"Level09 finger", bench::Player::Finger},
                                     {"Level09 bot", bench::Player::Bot}};
    std::printf("%d frames after %d of warm-up; µs per fixed tick\n", kMeasuredFrames,
                kWarmUpFrames);
    bench::PrintTickHeader("case");
    std::vector<bench::TickTotals> finger;
    for (const Case& c : cases) {
        std::vector<bench::TickTotals> results;
        for (int run = 0; run < runs; ++run) {
            bench::HeadlessGame game({assets, "Levels/Level09", c.player, 1});
            game.Play(kWarmUpFrames);
            results.push_back(game.Measure(kMeasuredFrames));
        }
        bench::PrintTickRows(c.label, results);
        if (c.player == bench::Player::Finger) {
            finger = results;
        }
    }
    std::printf("\n");
    bench::PrintVerdict(
        "target", "engine overhead, Level09 with a finger (median)",
        bench::MedianOf(finger, [](const bench::TickTotals& t) { return t.EngineMicros(); }),
        "µs per tick", {bench::Bound::AtMost, kFingerEngineTargetMicros});
    return 0;
}
