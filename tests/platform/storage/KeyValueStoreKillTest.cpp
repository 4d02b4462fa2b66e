// Kills a writer that saves in a tight loop at random moments: the saved record must always
// read back whole, and never older than what the writer was told was saved.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "platform/core/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/TempDirectory.h"

extern char** environ;

using namespace platform;
using platform::testing::TempDirectory;

namespace {

struct Writer {
    pid_t pid = -1;
    int output = -1;
};

Writer StartWriter(const std::string& directory, long long firstIndex) {
    Writer writer;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return writer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string program = std::string(SINKHOLE_BIN_DIR) + "/kv_writer";
    const std::string first = std::to_string(firstIndex);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(directory.c_str()),
                    const_cast<char*>(first.c_str()), nullptr};
    if (posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
        writer.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    writer.output = fds[0];
    return writer;
}

// Everything the writer printed; the write end closed when it died, so this ends.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

// The last complete line, or -1 when the writer confirmed nothing.
long long LastConfirmed(const std::string& output) {
    const size_t end = output.rfind('\n');
    if (end == std::string::npos) {
        return -1;
    }
    const size_t begin = output.rfind('\n', end - 1);
    return std::stoll(output.substr(begin == std::string::npos ? 0 : begin + 1));
}

}  // namespace

TEST(KeyValueStoreKill, SavedRecordSurvivesKillAtAnyMoment) {
    TempDirectory dir;
    const std::string directory = dir.Sub("prefs");
    const std::regex record(R"(\{"LevelIndex":(\d+)\})");
    long long stored = -1;  // -1: nothing stored yet
    long long confirmedTotal = 0;

    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long long first = stored + 1;
        Writer writer = StartWriter(directory, first);
        ASSERT_GT(writer.pid, 0) << "cannot start " << SINKHOLE_BIN_DIR << "/kv_writer";
        std::this_thread::sleep_for(std::chrono::milliseconds(Random::Range(20, 81)));
        kill(writer.pid, SIGKILL);
        int status = 0;
        waitpid(writer.pid, &status, 0);
        const std::string output = ReadAll(writer.output);
        close(writer.output);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;

        const long long confirmed = LastConfirmed(output);
        if (confirmed >= 0) {
            confirmedTotal += confirmed - first + 1;
        }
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
    // Without confirmed saves the rounds above prove nothing.
    EXPECT_GT(confirmedTotal, 25);
}
