// The whole level list played headless by the bot, as `sinkhole --headless --bot --levels 10`
// plays it: the wall time of the run (target under 2 s for the ten levels), game seconds per
// wall second, and the peak resident memory of the run (target at most 100 MB). The time is of
// RunGame inside this process, from reading the assets to the last level's result; the
// executable's own start-up is not in it.
//
//   bot_run_bench [LEVELS]    10 by default
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "bench/support/Verdict.h"
#include "platform/core/Time.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPeakMemoryTargetMb = 100.0;
constexpr double kTenLevelsTargetSeconds = 2.0;

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    const std::string levels = argc > 1 ? argv[1] : "10";
    const fs::path dataDir =
        fs::temp_directory_path() / ("sinkhole-bot-run-bench-" + std::to_string(getpid()));
    fs::remove_all(dataDir);
    Options options;
    std::string error;
    const std::vector<std::string> args = {
        "--headless",  "--bot",
        "--levels",    levels,
        "--data-dir",  dataDir.string(),
        "--log-level", "warning",
        "--assets",    std::string(SINKHOLE_SOURCE_DIR) + "/assets"};
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "bot_run_bench: %s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int code = RunGame(options);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double game = static_cast<double>(platform::Time::FixedTime());
    const double peak = PeakResidentMb();
    fs::remove_all(dataDir);

    std::printf("bot run of %s levels: exit %d, %.1f s of game time in %.2f s of wall time\n",
                levels.c_str(), code, game, wall);
    bench::PrintVerdict("figure", "game seconds per wall second", wall > 0.0 ? game / wall : 0.0,
                        "", {});
    if (levels == "10") {
        bench::PrintVerdict("target", "ten bot levels headless", wall, "s",
                            {bench::Bound::Below, kTenLevelsTargetSeconds});
    }
    bench::PrintVerdict("target", "peak resident memory", peak, "MB",
                        {bench::Bound::AtMost, kPeakMemoryTargetMb});
    return code;
}
