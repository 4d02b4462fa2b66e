/*
 * Checks KeyValueStore against real SQLite files in temporary directories: what survives a reopen,
 * how the database is laid out, and what happens when the file or its directory cannot be used.
 * Tests that reopen a directory first let the earlier store go out of scope or reset it, because a
 * live store keeps a second one out. RawQuery and ReadFile look at the database from outside the
 * store, so a result does not rest on the store's own answers alone. LogCapture counts the lines a
 * step produces, which makes reporting a problem exactly once part of what is tested. The last
 * tests cover the process-wide current store and the choice of the default data directory.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/platform/storage/TempDirectory.h"

using namespace platform;
using platform::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Uses EXPECT rather than ASSERT because ASSERT cannot return from a function that yields a value.
// A failed open therefore still returns null, and callers that go on to use the store assert on it
// themselves. An error text left behind by a successful open fails the test too, including when a
// bad file was set aside on the way.
std::unique_ptr<KeyValueStore> OpenOrFail(const std::string& directory) {
    std::string error;
    auto store = KeyValueStore::Open(directory, &error);
    EXPECT_NE(store, nullptr) << error;
    EXPECT_EQ(error, "");
    return store;
}

// Binary mode keeps the bytes as they are on disk, so results can be compared with what was
// written. A file that cannot be opened reads as an empty string, not as a failure.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so no tail of a longer earlier file remains behind the new bytes. The stream
// closes on return, before a store opens the file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs one statement on the file through a connection of its own, beside the store's.
std::string RawQuery(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result;
    // Without the create flag a missing file is an error here, so a query can never make the
    // database it is meant to inspect.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            // Stepping is what executes the statement, so DROP TABLE takes effect here although it
            // yields no row. Only the first column of the first row is returned; a NULL, no row
            // and a failed statement all give an empty string.
            if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
                result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
        }
        // Must come before the close, which refuses with SQLITE_BUSY while a statement is still
        // open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    // A failed open usually still hands back a handle, so the close runs on both paths.
    sqlite3_close(db);
    return result;
}

struct Entry {
    std::string key;
    std::string value;
};

// Built once and shared, so the writing and the reading pass see the same list. The keys must stay
// distinct: the row count in the table is compared with the size of this list.
const std::vector<Entry>& AwkwardEntries() {
    static const std::vector<Entry> entries = {
        {"SAVE_DATA_KEY", "{\"LevelIndex\":7,\"Name\":\"it's \\\"here\\\"\"}"},
        {"quote'key\"", "single ' double \" back ` slash \\"},
        {"x'); DROP TABLE entries; --", "'; DELETE FROM entries WHERE '1'='1"},
        {"?1", "?2 :name @v $w %s %n {0}"},
        {"Ünïcödé ключ 键 🎮", "日本語のテキスト — ☃ 🕳️ é"},
        {"empty value", ""},
        {"", "value under the empty key"},
        {"lines", "first\nsecond\r\n\ttabbed"},
        {"long", std::string(200000, 'z') + "end"},
    };
    return entries;
}

}  // namespace

TEST(KeyValueStore, AwkwardKeysAndValuesRoundTripAcrossReopen) {
    TempDirectory dir;
    {
        auto store = OpenOrFail(dir.Sub("data"));
        ASSERT_NE(store, nullptr);
        for (const Entry& e : AwkwardEntries()) {
            store->SetString(e.key, e.value);
        }
        EXPECT_TRUE(store->Save());
    }
    // Starts after the first store is gone, so the check for zero lines covers just the reopen and
    // the reads.
    LogCapture log;
    auto store = OpenOrFail(dir.Sub("data"));
    ASSERT_NE(store, nullptr);
    for (const Entry& e : AwkwardEntries()) {
        SCOPED_TRACE(e.key.substr(0, 40));
        EXPECT_TRUE(store->HasKey(e.key));
        // The default differs from all stored values, so a key stored with an empty value can be
        // told from a missing one.
        EXPECT_EQ(store->GetString(e.key, "<absent>"), e.value);
    }
    EXPECT_FALSE(store->HasKey("never set"));
    EXPECT_EQ(store->GetString("never set", "fallback"), "fallback");
    EXPECT_EQ(store->GetString("never set"), "");
    // Nine entries must give nine rows: a key merged with another, or SQL text in a key or value
    // being executed, would change the count.
    EXPECT_EQ(RawQuery(store->Path(), "SELECT count(*) FROM entries"),
              std::to_string(AwkwardEntries().size()));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(KeyValueStore, OverwritesAndDeletesSurviveReopen) {
    TempDirectory dir;
    {
        auto store = OpenOrFail(dir.Sub("data"));
        ASSERT_NE(store, nullptr);
        store->SetString("kept", "one");
        store->SetString("changed", "old");
        store->SetString("removed", "gone soon");
        // The same key a second time replaces the value; after the reopen only "new" may come
        // back.
        store->SetString("changed", "new");
        store->DeleteKey("removed");
        // Deleting an absent key is not a failure, or the Save below would return false.
        store->DeleteKey("was never there");
        EXPECT_FALSE(store->HasKey("removed"));
        EXPECT_TRUE(store->Save());
    }
    {
        auto store = OpenOrFail(dir.Sub("data"));
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetString("kept"), "one");
        EXPECT_EQ(store->GetString("changed"), "new");
        EXPECT_FALSE(store->HasKey("removed"));
        EXPECT_EQ(store->GetString("removed", "default"), "default");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("kept"));
        EXPECT_TRUE(store->Save());
    }
    auto store = OpenOrFail(dir.Sub("data"));
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("kept"));
    EXPECT_FALSE(store->HasKey("changed"));
    // Clearing removes the entries but leaves a store that takes writes again.
    store->SetString("after clear", "works");
    EXPECT_EQ(store->GetString("after clear"), "works");
}

TEST(KeyValueStore, CreatesNestedDirectoryAndWalFileWithOneTable) {
    TempDirectory dir;
    const fs::path nested = dir.Path() / "a" / "b" / "c";
    auto store = OpenOrFail(nested.string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(fs::path(store->Path()), nested / "prefs.sqlite3");
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite3"));
    // WAL mode is recorded in the database file, which is why a separate connection can see it.
    EXPECT_EQ(RawQuery(store->Path(), "PRAGMA journal_mode"), "wal");
    // The second name is the index SQLite creates by itself for a primary key that is not an
    // integer rowid, so the two names still mean one table.
    EXPECT_EQ(RawQuery(store->Path(), "SELECT group_concat(name) FROM sqlite_master"),
              "entries,sqlite_autoindex_entries_1");
    // Each column reads as name:type:notnull:pk. "key:TEXT:0:1" is the primary key with no NOT
    // NULL of its own, since SQLite does not imply one for a text key; "value:TEXT:1:0" is a
    // required plain column. The name notnull is quoted because it is also an SQL keyword.
    EXPECT_EQ(RawQuery(store->Path(),
                       "SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk)"
                       " FROM pragma_table_info('entries')"),
              "key:TEXT:0:1,value:TEXT:1:0");
}

TEST(KeyValueStore, SaveLeavesEverythingInTheMainFile) {
    // A copy of the main file alone, without the write-ahead log, must hold what was saved.
    TempDirectory dir;
    auto store = OpenOrFail(dir.Sub("live"));
    ASSERT_NE(store, nullptr);
    store->SetString("SAVE_DATA_KEY", "{\"LevelIndex\":12}");
    store->SetString("sound", "off");
    // The store stays open during the copy, so it must be Save that moved the data into the main
    // file, not the checkpoint SQLite makes when the last connection closes.
    ASSERT_TRUE(store->Save());
    fs::create_directories(dir.Path() / "copy");
    fs::copy_file(store->Path(), dir.Path() / "copy" / "prefs.sqlite3");

    auto copy = OpenOrFail(dir.Sub("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetString("SAVE_DATA_KEY"), "{\"LevelIndex\":12}");
    EXPECT_EQ(copy->GetString("sound"), "off");
}

TEST(KeyValueStore, UnreadableFileIsKeptAsideAndAFreshStoreOpens) {
    std::string damagedPages;
    {
        // A real store whose pages after the first are overwritten.
        TempDirectory source;
        {
            auto store = OpenOrFail(source.Sub("data"));
            ASSERT_NE(store, nullptr);
            // 400 values of 100 bytes are at least 40,000 bytes, enough to spread the table over
            // many pages and leave plenty to damage after the first.
            for (int i = 0; i < 400; ++i) {
                store->SetString("key" + std::to_string(i), std::string(100, 'v'));
            }
        }
        // Read after the store has closed, when the log has been folded into the main file.
        damagedPages = ReadFile(source.Path() / "data" / "prefs.sqlite3");
        ASSERT_GT(damagedPages.size(), 8192u);
        // The first 4096 bytes keep a valid header, so the file passes for a database until a
        // later page is read. The pattern is computed, not random, so a failure repeats.
        for (size_t i = 4096; i < damagedPages.size(); ++i) {
            damagedPages[i] = static_cast<char>((i * 131) & 0xff);
        }
    }
    // A sound database whose table is laid out otherwise (another program's file).
    std::string foreignTable;
    {
        TempDirectory source;
        const fs::path path = source.Path() / "other.sqlite3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "CREATE TABLE entries(k TEXT, v TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        foreignTable = ReadFile(path);
    }
    // A sound database whose header names a schema format newer than SQLite reads (5): it
    // fails with a plain error, "unsupported file format", not a corruption code.
    std::string unknownFormat = foreignTable;
    // The schema format is a four-byte big-endian number at offset 44, so byte 47 is its lowest
    // byte. The rest of the file stays valid.
    unknownFormat[47] = 5;
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) {
        // The first bytes come out as 13 and 252, so the file does not begin with SQLite's
        // signature.
        garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
    }
    // In the second case the length 16 takes in the literal's terminating zero, which is part of
    // the SQLite signature; 15 would leave it incomplete.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes", garbage},
        {"header then garbage", std::string("SQLite format 3", 16) + garbage},
        {"damaged pages", damagedPages},
        {"another program's table", foreignTable},
        {"an unknown schema format", unknownFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        const fs::path file = dir.Path() / "prefs.sqlite3";
        WriteFile(file, c.bytes);

        LogCapture log;
        auto store = OpenOrFail(dir.Path().string());
        ASSERT_NE(store, nullptr);
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        // One line for the whole recovery, naming both the original path and the new name, so a
        // user can find the old data.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("prefs.sqlite3.corrupt-1"), std::string::npos) << errors[0];
        // The file is moved aside byte for byte, with nothing repaired or cut off.
        EXPECT_EQ(ReadFile(dir.Path() / "prefs.sqlite3.corrupt-1"), c.bytes);

        store->SetString("fresh", "start");
        EXPECT_TRUE(store->Save());
        // Gives up the directory; while this store lives, the open below would be refused.
        store.reset();
        // Drops the recovery line, so the count at the end shows that the replacement file opens
        // without another recovery.
        log.Clear();
        auto reopened = OpenOrFail(dir.Path().string());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetString("fresh"), "start");
        EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    }
}

TEST(KeyValueStore, EachUnreadableFileGetsItsOwnAsideName) {
    TempDirectory dir;
    const fs::path file = dir.Path() / "prefs.sqlite3";
    LogCapture log;
    for (const std::string bytes : {"first bad file, long enough to be no database at all",
                                    "second bad file, also long enough to be no database"}) {
        {
            // Starts each pass from a working store. In the second pass this is the replacement
            // made at the end of the first, with corrupt-1 already beside it.
            auto store = OpenOrFail(dir.Path().string());
            ASSERT_NE(store, nullptr);
            store->SetString("k", "v");
        }
        WriteFile(file, bytes);
        // A log left from the good store could be replayed over the bad bytes and hide them.
        // Removing a file that is not there is no error.
        fs::remove(dir.Path() / "prefs.sqlite3-wal");
        // The temporary store is destroyed at the end of this statement, which frees the directory
        // for the next pass.
        EXPECT_NE(OpenOrFail(dir.Path().string()), nullptr);
    }
    EXPECT_EQ(ReadFile(dir.Path() / "prefs.sqlite3.corrupt-1"),
              "first bad file, long enough to be no database at all");
    EXPECT_EQ(ReadFile(dir.Path() / "prefs.sqlite3.corrupt-2"),
              "second bad file, also long enough to be no database");
    EXPECT_EQ(log.Count("is unreadable"), 2);
}

TEST(KeyValueStore, UnusableDirectoryGivesNullAndError) {
    TempDirectory dir;
    WriteFile(dir.Path() / "plain-file", "not a directory");
    const std::string cases[] = {
        (dir.Path() / "plain-file").string(),
        (dir.Path() / "plain-file" / "below").string(),
        "",
    };
    for (const std::string& directory : cases) {
        SCOPED_TRACE(directory);
        LogCapture log;
        std::string error;
        EXPECT_EQ(KeyValueStore::Open(directory, &error), nullptr);
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(directory), std::string::npos) << error;
        // The caller's error and the single logged line are the same text.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{error});
        // The error pointer is optional. This call comes after the log check because it may log a
        // line of its own.
        EXPECT_EQ(KeyValueStore::Open(directory, nullptr), nullptr);
    }
    EXPECT_EQ(ReadFile(dir.Path() / "plain-file"), "not a directory");
}

TEST(KeyValueStore, FileThatCannotBeOpenedIsLeftAlone) {
    // Not being able to open is not damage: nothing may be moved or replaced.
    TempDirectory dir;
    // A directory in the file's place makes the open itself fail. Its child shows afterwards that
    // it was not swapped for an empty one.
    fs::create_directories(dir.Path() / "prefs.sqlite3" / "inside");
    LogCapture log;
    std::string error;
    EXPECT_EQ(KeyValueStore::Open(dir.Path().string(), &error), nullptr);
    EXPECT_NE(error.find((dir.Path() / "prefs.sqlite3").string()), std::string::npos) << error;
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "prefs.sqlite3" / "inside"));
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.sqlite3.corrupt-1"));
}

TEST(KeyValueStore, FailingStatementsLogAndReturnSafeValues) {
    TempDirectory dir;
    auto store = OpenOrFail(dir.Path().string());
    ASSERT_NE(store, nullptr);
    store->SetString("k", "v");
    ASSERT_TRUE(store->Save());
    // Another connection takes the table away under the store.
    RawQuery(store->Path(), "DROP TABLE entries");

    LogCapture log;
    EXPECT_EQ(store->GetString("k", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("k"));
    store->SetString("k", "w");
    store->DeleteKey("k");
    store->DeleteAll();
    // Adds no line of its own: it returns false because of the writes that failed before it.
    EXPECT_FALSE(store->Save());
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    // One line for each failed call: GetString, HasKey, SetString, DeleteKey and DeleteAll.
    ASSERT_EQ(errors.size(), 5u);
    for (const std::string& line : errors) {
        EXPECT_NE(line.find(store->Path()), std::string::npos) << line;
        EXPECT_NE(line.find("no such table"), std::string::npos) << line;
    }
    // The failure was reported once; a save with no failed write since then succeeds.
    EXPECT_TRUE(store->Save());
}

TEST(KeyValueStore, CurrentStoreIsProcessWide) {
    TempDirectory dir;
    EXPECT_EQ(KeyValueStore::Current(), nullptr);
    auto store = OpenOrFail(dir.Path().string());
    ASSERT_NE(store, nullptr);
    // Taken before the move, which leaves the local pointer empty.
    KeyValueStore* raw = store.get();
    KeyValueStore::SetCurrent(std::move(store));
    EXPECT_EQ(KeyValueStore::Current(), raw);
    KeyValueStore::Current()->SetString("through current", "yes");
    EXPECT_EQ(raw->GetString("through current"), "yes");
    // The current store outlives a test unless it is cleared, and the first check above relies on
    // none being set.
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_EQ(KeyValueStore::Current(), nullptr);
}

namespace {
// Sets or clears a variable for one scope and puts back what was there.
class EnvOverride {
  public:
    // A null value means unset. The old value is copied because setenv may invalidate the pointer
    // getenv returned. The name is kept as a pointer only, so it must outlive the object; a string
    // literal does.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        // An empty optional means the variable did not exist, which differs from one that was set
        // to an empty text.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

// XDG_DATA_HOME wins when it is an absolute path, even with HOME unset. A relative one is ignored,
// so "relative/data" with "/home/player" falls back to the folder under HOME. With neither usable,
// the result is a folder below the working directory.
TEST(KeyValueStore, DefaultDataDirectoryFollowsEnvironment) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/player", "/xdg/data/sinkhole"},
        {nullptr, "/home/player", "/home/player/.local/share/sinkhole"},
        {"", "/home/player", "/home/player/.local/share/sinkhole"},
        {"relative/data", "/home/player", "/home/player/.local/share/sinkhole"},
        {"/xdg/data", nullptr, "/xdg/data/sinkhole"},
        {nullptr, nullptr, "./sinkhole-data"},
        {nullptr, "", "./sinkhole-data"},
    };
    for (const auto& c : cases) {
        // The null checks are needed because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "<unset>") + " / " +
                     (c.home ? c.home : "<unset>"));
        // Both overrides end with the pass, so one case cannot leak into the next.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory(), c.expected);
    }
}
