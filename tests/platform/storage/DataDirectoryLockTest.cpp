// One instance owns a data directory; another connection that ignores the lock is said once.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/DataDirectoryLock.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/TempDirectory.h"
#include "tests/platform/storage/WriterProcess.h"

using namespace platform;
using platform::testing::TempDirectory;

namespace {

TEST(DataDirectoryLock, ASecondStoreOnTheDirectoryIsRefusedUntilTheFirstCloses) {
    TempDirectory dir;
    const std::string directory = dir.Sub("data");
    std::string error;
    auto first = KeyValueStore::Open(directory, &error);
    ASSERT_NE(first, nullptr) << error;
    {
        LogCapture log;
        EXPECT_EQ(KeyValueStore::Open(directory, &error), nullptr);
        EXPECT_NE(error.find("'" + directory + "' is in use by another instance"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("(process " + std::to_string(getpid()) + ")"), std::string::npos)
            << error;
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    first->SetString("k", "first");
    first.reset();
    auto second = KeyValueStore::Open(directory, &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->GetString("k"), "first");
    // Another directory is another lock.
    EXPECT_NE(KeyValueStore::Open(dir.Sub("other"), &error), nullptr) << error;
}

// The lock is the operating system's: held by a live process, gone the moment it is killed.
TEST(DataDirectoryLock, AnotherProcessHoldsItUntilItIsKilled) {
    TempDirectory dir;
    const std::string directory = dir.Sub("data");
    platform::testing::WriterProcess writer = platform::testing::StartWriter(directory, 0);
    ASSERT_GT(writer.pid, 0);
    // Its first confirmed save: by then it owns the directory.
    const std::string confirmed = platform::testing::ReadOutput(writer.output, true);
    ASSERT_EQ(confirmed.substr(0, 2), "0\n");
    std::string error;
    {
        LogCapture quiet;
        EXPECT_EQ(KeyValueStore::Open(directory, &error), nullptr);
        EXPECT_EQ(DataDirectoryLock::Acquire(directory, &error), nullptr);
    }
    EXPECT_NE(error.find("(process " + std::to_string(writer.pid) + ")"), std::string::npos)
        << error;
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    close(writer.output);
    auto store = KeyValueStore::Open(directory, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_NE(store->GetString("SAVE_DATA_KEY"), "");
}

// A connection that bypasses the lock (an older build, a database tool) holds the write lock:
// the store says so in one line, does not wait out its busy timeout on every later write, and
// writes again once the file is free.
TEST(DataDirectoryLock, AFileHeldByAnotherConnectionIsSaidOnceAndWritesResumeAfter) {
    TempDirectory dir;
    const std::string directory = dir.Sub("data");
    std::string error;
    auto store = KeyValueStore::Open(directory, &error);
    ASSERT_NE(store, nullptr) << error;
    sqlite3* intruder = nullptr;
    ASSERT_EQ(sqlite3_open(store->Path().c_str(), &intruder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(intruder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    for (int episode = 0; episode < 2; ++episode) {
        SCOPED_TRACE(episode);
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        for (int save = 0; save < 5; ++save) {
            store->SetString("SAVE_DATA_KEY", std::to_string(save));
            EXPECT_FALSE(store->Save());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(log.Count("another process holds the file"), 1);
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
        // One busy wait of 2 s at most, not one per save.
        EXPECT_LT(seconds, 4.0);

        ASSERT_EQ(sqlite3_exec(intruder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        store->SetString("SAVE_DATA_KEY", "free");
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->GetString("SAVE_DATA_KEY"), "free");
        EXPECT_EQ(log.Count("takes writes again"), 1);
        // The next hold is a new episode, said once again.
        ASSERT_EQ(sqlite3_exec(intruder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_exec(intruder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(intruder);
}

}  // namespace
