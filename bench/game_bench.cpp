// The largest shipped level, Level09, played headless three ways: nobody touching the screen, a
// finger dragging the hole round in circles, and the bot. Every figure of a run is taken in the
// same ticks: the whole frame, the fixed tick, the physics world's step inside it and Bullet's own
// stepSimulation inside that; the engine's overhead is the fixed tick minus Bullet's step.
// Then the enemy's robot body: the bot plays Level01 and Level09 into their attacking phase and
// the ticks are timed while the enemy walks and while its ragdoll falls after the kill, against
// the same ticks of an enemy without a body (as it stood before it had one). The windows are kept
// frame by frame: each frame's tick is the median of the runs' ticks at that frame, and the ratio
// compares those added up, so other work on a shared machine, which lands on a few runs at any
// one frame, stays out of it.
//
//   game_bench [--runs N] [--enemy-only]
//       each case is built and played N times (3 by default, 21 for the enemy's body, whose
//       ratio is a small difference); --enemy-only plays only the enemy's body
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/support/Verdict.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"
#include "game/combat/EnemyController.h"
#include "platform/core/GameObject.h"

namespace fs = std::filesystem;

namespace {

// Loading, then play until the blocks that start awake have settled; the measured frames end
// well inside the 30 s collecting phase, so every one is a frame of play.
constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 1000;
constexpr int kDefaultRuns = 3;
constexpr int kDefaultEnemyRuns = 21;
constexpr double kFingerEngineTargetMicros = 25.0;

struct Case {
    const char* label;
    bench::Player player;
};

// Ticks timed while the enemy walks (from its entrance) and after the kill (its result shows
// for 2.5 s, so the level is still there).
constexpr int kWalkingFrames = 60;
constexpr int kRagdolledFrames = 120;
constexpr int kFrameLimit = 20000;
constexpr double kRagdolledTickTarget = 1.1;

// A copy of the assets whose enemy has no body: the number, its plate and the level's variant
// parts (a crown, armour) only.
fs::path BodylessEnemyAssets(const fs::path& assets) {
    // One folder per process, so two benchmarks at once do not share it.
    const fs::path copy =
        fs::temp_directory_path() / ("sinkhole-game-bench-bodyless-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(assets, copy, fs::copy_options::recursive);
    std::ifstream in(assets / "Prefabs/Enemy.json");
    nlohmann::json enemy = nlohmann::json::parse(in);
    nlohmann::json kept = nlohmann::json::array();
    for (const nlohmann::json& c : enemy["components"]) {
        if (c["type"] != "EnemyRagdoll") {
            kept.push_back(c);
        }
    }
    enemy["components"] = kept;
    for (nlohmann::json& child : enemy["children"][0]["children"]) {
        if (child["name"] == "Body") {
            // The level's variant parts stay: looks without physics, as before the robot.
            nlohmann::json& parts = child["children"];
            parts.erase(
                std::remove_if(parts.begin(), parts.end(),
                               [](const nlohmann::json& p) { return p["name"] == "Robot"; }),
                parts.end());
        }
    }
    std::ofstream(copy / "Prefabs/Enemy.json") << enemy.dump(1);
    return copy;
}

Game::EnemyController* EnemyOf(bench::HeadlessGame& game) {
    return game.GameScene().FindObjectOfType<Game::EnemyController>(true);
}

// Plays single frames until `done`; false when it never came.
template <class Done>
bool PlayUntil(bench::HeadlessGame& game, Done done) {
    for (int i = 0; i < kFrameLimit; ++i) {
        if (done()) {
            return true;
        }
        game.Play(1);
    }
    return false;
}

// A window frame by frame, so that runs can be set side by side tick by tick.
using Frames = std::vector<bench::TickTotals>;

Frames MeasureFrames(bench::HeadlessGame& game, int frames) {
    Frames each;
    for (int i = 0; i < frames; ++i) {
        each.push_back(game.Measure(1));
    }
    return each;
}

bench::TickTotals Sum(const Frames& frames) {
    bench::TickTotals sum;
    for (const bench::TickTotals& f : frames) {
        sum += f;
    }
    return sum;
}

// The runs' median of each frame's fixed tick, added up over the window. Other work on the
// machine lands on a few runs at any one frame, so the median of the runs leaves it out where
// a run's total would carry it.
double TickByTickMedian(const std::vector<Frames>& runs) {
    double total = 0.0;
    for (size_t f = 0; f < runs.front().size(); ++f) {
        std::vector<double> tick;
        for (const Frames& run : runs) {
            tick.push_back(run[f].tickSeconds);
        }
        total += bench::Median(tick);
    }
    return total;
}

struct EnemyRun {
    Frames walking;
    Frames ragdolled;
};

bool PlayEnemy(const fs::path& assets, const std::string& level, EnemyRun& run) {
    bench::HeadlessGame game({assets, level, bench::Player::Bot, 1});
    const auto entered = [&] {
        Game::EnemyController* enemy = EnemyOf(game);
        return enemy != nullptr && enemy->CurrentState() == Game::EnemyState::Moving;
    };
    const auto dead = [&] {
        Game::EnemyController* enemy = EnemyOf(game);
        return enemy != nullptr && enemy->IsDead();
    };
    if (!PlayUntil(game, entered)) {
        return false;
    }
    run.walking = MeasureFrames(game, kWalkingFrames);
    if (!PlayUntil(game, dead)) {
        return false;
    }
    run.ragdolled = MeasureFrames(game, kRagdolledFrames);
    return true;
}

void EnemyBodyCases(const fs::path& assets, int runs) {
    const fs::path bodyless = BodylessEnemyAssets(assets);
    std::printf("\nthe enemy's body: %d frames from its entrance and %d after the kill\n",
                kWalkingFrames, kRagdolledFrames);
    bench::PrintTickHeader("case");
    double worst = 0.0;
    for (const char* level : {"Levels/Level01", "Levels/Level09"}) {
        std::vector<Frames> walking[2];
        std::vector<Frames> ragdolled[2];
        for (int run = 0; run < runs; ++run) {
            for (int body = 0; body < 2; ++body) {
                EnemyRun r;
                if (!PlayEnemy(body == 1 ? assets : bodyless, level, r)) {
                    std::printf("%s: the bot never brought the enemy in or down\n", level);
                    return;
                }
                walking[body].push_back(std::move(r.walking));
                ragdolled[body].push_back(std::move(r.ragdolled));
            }
        }
        const auto totals = [](const std::vector<Frames>& each) {
            std::vector<bench::TickTotals> t;
            for (const Frames& run : each) {
                t.push_back(Sum(run));
            }
            return t;
        };
        const std::string name = std::string(level).substr(7);
        bench::PrintTickRows(name + " walk, no body", totals(walking[0]));
        bench::PrintTickRows(name + " walk, robot", totals(walking[1]));
        bench::PrintTickRows(name + " dead, no body", totals(ragdolled[0]));
        bench::PrintTickRows(name + " dead, ragdoll", totals(ragdolled[1]));
        // Both play the same ticks (the bot plays the same with and without the body).
        const auto ratio = [](const std::vector<Frames>(&pair)[2]) {
            return TickByTickMedian(pair[1]) / TickByTickMedian(pair[0]);
        };
        const double walk = ratio(walking);
        const double dead = ratio(ragdolled);
        bench::PrintVerdict("ratio", name + " fixed tick, robot walking / no body", walk, "",
                            {bench::Bound::None, 0.0});
        bench::PrintVerdict("ratio", name + " fixed tick, ragdolled / no body", dead, "",
                            {bench::Bound::None, 0.0});
        // How far whole runs spread: run by run, the body's window over the bodyless one's, a
        // quarter and three quarters of the way up.
        std::vector<double> paired;
        for (int run = 0; run < runs; ++run) {
            paired.push_back(Sum(ragdolled[1][run]).TickMicros() /
                             Sum(ragdolled[0][run]).TickMicros());
        }
        std::sort(paired.begin(), paired.end());
        const auto at = [&paired](double share) {
            return paired[static_cast<size_t>(share * static_cast<double>(paired.size() - 1))];
        };
        std::printf("       %-64s %.2f - %.2f\n",
                    (name + " ragdolled / no body, middle half of whole runs").c_str(), at(0.25),
                    at(0.75));
        worst = std::max(worst, dead);
    }
    bench::PrintVerdict("target", "fixed tick, enemy ragdolled / no body (worse level)", worst, "",
                        {bench::Bound::AtMost, kRagdolledTickTarget});
    fs::remove_all(bodyless);
}

}  // namespace

int main(int argc, char** argv) {
    const int asked = bench::RunsFromArgs(argc, argv, 0);
    const fs::path assets = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    if (std::find_if(argv + 1, argv + argc, [](const char* a) {
            return std::string(a) == "--enemy-only";
        }) != argv + argc) {
        EnemyBodyCases(assets, asked > 0 ? asked : kDefaultEnemyRuns);
        return 0;
    }
    const int runs = asked > 0 ? asked : kDefaultRuns;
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
    EnemyBodyCases(assets, asked > 0 ? asked : kDefaultEnemyRuns);
    return 0;
}
