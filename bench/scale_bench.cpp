// How the game's tick grows with the number of blocks: Level09 rebuilt with 100 to 4,000 of its
// own number blocks (bench/support/game/WidenedLevel.h), played headless once the blocks have
// settled, with nobody touching the screen and with a finger dragging the hole round in circles.
// A settled block should cost next to nothing; what it still costs shows as the engine's share
// beside Bullet's.
//
//   scale_bench [--runs N]    each case is built and played N times (once by default: the
//                             largest levels take seconds to build)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Verdict.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"
#include "bench/support/game/WidenedLevel.h"

namespace fs = std::filesystem;

namespace {

// Loading, then play until blocks that start awake have fallen asleep (Bullet puts a body to
// sleep after two still seconds).
constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 250;
constexpr int kDefaultRuns = 1;
constexpr int kJudgedBlocks = 2000;
constexpr double kSettledFrameTarget = 1.3;
constexpr const char* kLevel = "Levels/Level09";

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArgs(argc, argv, kDefaultRuns);
    const fs::path shipped = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    std::printf("%s widened to N number blocks; %d frames after %d of warm-up; µs per tick\n",
                kLevel, kMeasuredFrames, kWarmUpFrames);
    bench::PrintTickHeader("blocks, case");
    double judged = 0.0;
    for (const int blocks : {100, 500, 1000, 2000, 4000}) {
        const bench::WidenedLevel level(shipped, kLevel, blocks);
        if (level.Root().empty()) {
            continue;
        }
        for (const bench::Player player : {bench::Player::Nobody, bench::Player::Finger}) {
            std::vector<bench::TickTotals> results;
            for (int run = 0; run < runs; ++run) {
                bench::HeadlessGame game({level.Root(), kLevel, player, 1});
                game.Play(kWarmUpFrames);
                results.push_back(game.Measure(kMeasuredFrames));
            }
            const bool settled = player == bench::Player::Nobody;
            bench::PrintTickRows(std::to_string(blocks) + (settled ? " settled" : " finger"),
                                 results);
            if (settled && blocks == kJudgedBlocks) {
                judged = bench::MedianOf(results, [](const bench::TickTotals& t) {
                    return t.BulletMicros() > 0.0 ? t.FrameMicros() / t.BulletMicros() : 0.0;
                });
            }
        }
    }
    std::printf("\n");
    bench::PrintVerdict("target", "settled frame / Bullet's step, 2,000 blocks (median)", judged,
                        "", {bench::Bound::AtMost, kSettledFrameTarget});
    return 0;
}
