/*
 * Keeps a capped first-in, first-out queue of texts and a small key-value table in one SQLite
 * file. Open prepares the schema, checks the file and replaces one that fails; the object then
 * owns the connection until its destructor. Add and Remove each run in a transaction of their own,
 * while Oldest only reads, so an entry stays queued until Remove or a full queue takes it out.
 * Reads report a failed query as an empty or default result.
 */
#include "platform/attribution/Outbox.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000;

// WAL with NORMAL sync: a commit is in the log before the call returns, so a killed process
// loses nothing; only a power cut may lose the last commits. A commit then costs no fsync on the
// game's thread (a full sync cost about 4 ms here, a frame's hitch).
const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS outbox("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// SQLite reads a file lazily, so one that is not a database can open without complaint and first
// fail here. quick_check answers with the single row "ok" or with a list of problems, so its first
// row decides.
bool Usable(sqlite3* db) {
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return ok;
}

sqlite3* OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open can still hand back a handle that must be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!Usable(db)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Binds and steps one statement; true when it ran to the end.
template <class Bind>
bool Run(sqlite3* db, const char* sql, Bind bind) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    bind(statement);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call. An empty
// string binds as empty text, not NULL, since data() is never null.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// Gives 0 when the query fails or finds no row, which is how Dropped reads before the first drop.
std::int64_t QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

}  // namespace

std::unique_ptr<Outbox> Outbox::Open(const std::string& path, std::size_t capacity,
                                     std::string* error) {
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    sqlite3* db = OpenFile(path);
    if (db == nullptr && fs::exists(file, ec)) {
        const std::string aside = path + ".corrupt";
        fs::rename(file, aside, ec);
        // The log and index files belong to the database just moved; left behind, they could be
        // taken for the fresh file's own.
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
        Log::Error("[Outbox.Open] {0} was unreadable and was moved to {1}", path, aside);
        db = OpenFile(path);
    }
    if (db == nullptr) {
        if (error != nullptr) {
            *error = path + ": the outbox cannot be opened";
        }
        return nullptr;
    }
    // With a capacity of 0, Add would delete the row it had just inserted, so at least one is
    // kept.
    return std::unique_ptr<Outbox>(new Outbox(path, db, capacity == 0 ? 1 : capacity));
}

Outbox::Outbox(std::string path, sqlite3* db, std::size_t capacity)
    : path_(std::move(path)), db_(db), capacity_(capacity) {}

Outbox::~Outbox() {
    sqlite3_close(db_);
}

bool Outbox::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error("[Outbox] {0}: {1}", path_, message != nullptr ? message : "failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Outbox::Add(const std::string& id, const std::string& body) {
    // Takes the write lock at the start, so that insert, count, trim and drop counter are one unit
    // no other writer can come between.
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok =
        Run(db_, "INSERT OR IGNORE INTO outbox(id, body) VALUES(?1, ?2)", [&](sqlite3_stmt* s) {
            BindText(s, 1, id);
            BindText(s, 2, body);
        });
    // A repeated id inserts nothing and keeps the first body. With capacity 100 and 101 rows, over
    // is 1 and the lowest seq goes; a file reopened with a smaller capacity is cut down by the
    // next Add. A negative value means there is room.
    const std::int64_t over =
        QueryInt(db_, "SELECT COUNT(*) FROM outbox") - static_cast<std::int64_t>(capacity_);
    if (ok && over > 0) {
        // The counter is stored as text and added to as a number: a first drop of 3 stores 3, a
        // later drop of 1 makes it 4. It shares the transaction, so it counts only deletions that
        // were committed.
        ok = Run(db_,
                 "DELETE FROM outbox WHERE seq IN (SELECT seq FROM outbox ORDER BY seq LIMIT ?1)",
                 [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, over); }) &&
             Run(db_,
                 "INSERT INTO meta(key, value) VALUES('dropped', ?1) ON CONFLICT(key) DO UPDATE "
                 "SET value = CAST(value AS INTEGER) + ?1",
                 [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, over); });
    }
    if (!ok) {
        Log::Error("[Outbox.Add] {0}: {1}", path_, sqlite3_errmsg(db_));
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT");
}

std::vector<Outbox::Entry> Outbox::Oldest(std::size_t limit) {
    std::vector<Entry> entries;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, body FROM outbox ORDER BY seq LIMIT ?1", -1, &statement,
                           nullptr) != SQLITE_OK) {
        return entries;
    }
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Entry entry;
        // The length comes from SQLite rather than from a terminator, so a zero byte within the
        // text does not cut it short.
        entry.id.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        entry.body.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
        entries.push_back(std::move(entry));
    }
    sqlite3_finalize(statement);
    return entries;
}

bool Outbox::Remove(const std::vector<std::string>& ids) {
    if (ids.empty()) {
        return true;
    }
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    // An id with no row deletes nothing and still succeeds; only an SQL error undoes the whole
    // batch.
    for (const std::string& id : ids) {
        if (!Run(db_, "DELETE FROM outbox WHERE id = ?1",
                 [&](sqlite3_stmt* s) { BindText(s, 1, id); })) {
            Log::Error("[Outbox.Remove] {0}: {1}", path_, sqlite3_errmsg(db_));
            Exec("ROLLBACK");
            return false;
        }
    }
    return Exec("COMMIT");
}

std::size_t Outbox::Count() {
    return static_cast<std::size_t>(QueryInt(db_, "SELECT COUNT(*) FROM outbox"));
}

std::int64_t Outbox::Dropped() {
    return QueryInt(db_, "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'dropped'");
}

std::string Outbox::GetMeta(const std::string& key, const std::string& defaultValue) {
    sqlite3_stmt* statement = nullptr;
    std::string value = defaultValue;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
        BindText(statement, 1, key);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    return value;
}

// Writes to the same table as the drop counter, so the key 'dropped' is taken.
bool Outbox::SetMeta(const std::string& key, const std::string& value) {
    return Run(
        db_,
        "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
        [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            BindText(s, 2, value);
        });
}

}  // namespace platform
