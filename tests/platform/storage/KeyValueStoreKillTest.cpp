// Kills a writer that saves in a tight loop at random moments: the saved record must always
// read back whole, and never older than what the writer was told was saved. The moments are
// seeded, so a failing round repeats; they fall from the writer's start (opening, locking) to
// well into its saves.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/TempDirectory.h"
#include "tests/platform/storage/WriterProcess.h"

using namespace platform;
using platform::testing::StartWriter;
using platform::testing::TempDirectory;
using platform::testing::WriterProcess;

namespace {

// The last complete line, or -1 when the writer confirmed nothing.
long long LastConfirmed(const std::string& output) {
    const size_t end = output.rfind('\n');
    if (end == std::string::npos) {
        return -1;
    }
    const size_t begin = output.rfind('\n', end - 1);
    return std::stoll(output.substr(begin == std::string::npos ? 0 : begin + 1));
}

// A child between fork and exec shares every file the test has open: the lock of a store another
// lane has open would look held by it. Spawning and checking therefore take turns across lanes.
std::mutex spawnOrCheck;

struct LaneResult {
    long long confirmedTotal = 0;
    int kills = 0;
};

// Rounds on one directory: start a writer, kill it, check the record. Half the kills fall in
// the writer's start (opening, locking, recovering the last one's log), half among its saves.
void KillRounds(const std::string& directory, int rounds, std::uint32_t seed, LaneResult& result) {
    const std::regex record(R"(\{"LevelIndex":(\d+)\})");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    long long stored = -1;  // -1: nothing stored yet
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        const long long first = stored + 1;
        const bool duringSaves = random() % 2 == 0;
        const int delay = delayUs(random);
        WriterProcess writer;
        {
            std::lock_guard turn(spawnOrCheck);
            writer = StartWriter(directory, first);
        }
        ASSERT_GT(writer.pid, 0) << "cannot start " << SINKHOLE_BIN_DIR << "/kv_writer";
        std::string output;
        if (duringSaves) {
            output = platform::testing::ReadOutput(writer.output, true);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(writer.pid, SIGKILL);
        int status = 0;
        waitpid(writer.pid, &status, 0);
        output += platform::testing::ReadOutput(writer.output);
        close(writer.output);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status << ": " << output;
        ++result.kills;

        const long long confirmed = LastConfirmed(output);
        if (confirmed >= 0) {
            result.confirmedTotal += confirmed - first + 1;
        }
        std::lock_guard turn(spawnOrCheck);
        std::string error;
        auto store = KeyValueStore::Open(directory, &error);
        ASSERT_NE(store, nullptr) << error;
        if (!store->HasKey("SAVE_DATA_KEY")) {
            EXPECT_EQ(stored, -1) << "a saved record vanished";
            EXPECT_EQ(confirmed, -1) << "a confirmed save vanished";
            continue;
        }
        const std::string value = store->GetString("SAVE_DATA_KEY");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(value, match, record)) << "torn record: " << value;
        const long long index = std::stoll(match[1]);
        // The writer may have committed one more than it got to confirm.
        const long long lowest = confirmed >= 0 ? confirmed : stored;
        const long long highest = confirmed >= 0 ? confirmed + 1 : first;
        EXPECT_GE(index, lowest);
        EXPECT_LE(index, highest);
        stored = index;
    }
}

}  // namespace

// Four directories side by side keep the 252 kills to a few seconds; the delays are seeded, so
// a failing lane and round can be looked at again.
TEST(KeyValueStoreKill, SavedRecordSurvivesKillAtAnyMoment) {
    TempDirectory dir;
    constexpr int kLanes = 4;
    constexpr int kRoundsPerLane = 63;
    std::vector<LaneResult> results(kLanes);
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes.emplace_back(KillRounds, dir.Sub("prefs-" + std::to_string(lane)), kRoundsPerLane,
                           static_cast<std::uint32_t>(1225 + lane), std::ref(results[lane]));
    }
    for (std::thread& lane : lanes) {
        lane.join();
    }
    long long confirmedTotal = 0;
    int kills = 0;
    for (const LaneResult& result : results) {
        confirmedTotal += result.confirmedTotal;
        kills += result.kills;
    }
    EXPECT_EQ(kills, kLanes * kRoundsPerLane);
    // Without confirmed saves the rounds above prove nothing.
    EXPECT_GT(confirmedTotal, kills / 2);
}
