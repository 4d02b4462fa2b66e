#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's checkpoint, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kGetSql = "SELECT value FROM entries WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO entries(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM entries";

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// First column of the first row as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    out->clear();
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (text != nullptr) {
            out->assign(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

struct Connection {
    sqlite3* db = nullptr;
    bool corrupt = false;
    std::string message;
};

Connection Fail(sqlite3* db, int rc, std::string message) {
    Connection failed;
    failed.corrupt = IsCorruption(rc);
    failed.message = std::move(message);
    sqlite3_close(db);
    return failed;
}

// Opens the file and proves it readable: SQLite opens lazily, so a garbage file only shows
// itself on the first statement, and damaged pages only under an integrity check.
Connection Connect(const std::string& path) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(db, rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // A database whose table is not a store's (another program's file, an old layout) cannot
    // hold the record: it is as unreadable as a damaged one. Asked before anything is written,
    // so the file is kept aside as it was.
    std::string table;
    rc = QueryText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'entries'",
                   &table);
    if ((rc & 0xff) == SQLITE_ERROR) {
        // A header this SQLite cannot read ("unsupported file format") fails with a plain error,
        // not a corruption code; the file is no more use to the store than a damaged one.
        return Fail(db, SQLITE_CORRUPT, sqlite3_errmsg(db));
    }
    if (rc != SQLITE_OK) {
        return Fail(db, rc, sqlite3_errmsg(db));
    }
    for (const char* sql : {kGetSql, kSetSql, kDeleteSql, kDeleteAllSql}) {
        if (table.empty()) {
            break;
        }
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if ((rc & 0xff) == SQLITE_ERROR) {
            return Fail(db, SQLITE_CORRUPT,
                        std::string("its table is not a store's: ") + sqlite3_errmsg(db));
        }
        if (rc != SQLITE_OK) {
            return Fail(db, rc, sqlite3_errmsg(db));
        }
    }

    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) {
        return Fail(db, rc, sqlite3_errmsg(db));
    }
    if (mode != "wal") {
        Log::Warning("KeyValueStore: '" + path + "' stays in journal mode '" + mode + "'");
    }
    const char* setup[] = {
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
    for (const char* sql : setup) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(db, rc, sqlite3_errmsg(db));
        }
    }
    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        return Fail(db, rc, sqlite3_errmsg(db));
    }
    if (check != "ok") {
        // The report lists every bad page; its start is enough for a log line.
        std::replace(check.begin(), check.end(), '\n', ' ');
        if (check.size() > 120) {
            check = check.substr(0, 120) + "...";
        }
        return Fail(db, SQLITE_CORRUPT, "integrity check failed: " + check);
    }
    Connection connection;
    connection.db = db;
    return connection;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Keeps the damaged file (and its log, which belongs to it) under a free name; a stale log
// left beside a fresh file would be replayed into it.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    int n = 1;
    while (Exists(path + ".corrupt-" + std::to_string(n)) ||
           Exists(path + ".corrupt-" + std::to_string(n) + "-wal")) {
        ++n;
    }
    *aside = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, *aside, ec);
    if (ec) {
        *error = "cannot move '" + path + "' aside: " + ec.message();
        return false;
    }
    if (Exists(path + "-wal")) {
        fs::rename(path + "-wal", *aside + "-wal", ec);
        if (ec) {
            *error = "cannot move '" + path + "-wal' aside: " + ec.message();
            return false;
        }
    }
    // The shared-memory index is rebuilt from the log, nothing is lost with it.
    fs::remove(path + "-shm", ec);
    return true;
}

std::unique_ptr<KeyValueStore>& CurrentSlot() {
    static std::unique_ptr<KeyValueStore> current;
    return current;
}

}  // namespace

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the desktop convention and are ignored.
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
        return (fs::path(xdg) / "sinkhole").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return (fs::path(home) / ".local" / "share" / "sinkhole").string();
    }
    return "./sinkhole-data";
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& directory,
                                                   std::string* error) {
    auto fail = [error](const std::string& message) {
        Log::Error(message);
        if (error != nullptr) {
            *error = message;
        }
        return std::unique_ptr<KeyValueStore>();
    };

    std::error_code ec;
    if (directory.empty()) {
        return fail("KeyValueStore: no directory given");
    }
    fs::create_directories(directory, ec);
    std::error_code dirEc;
    if (ec || !fs::is_directory(directory, dirEc)) {
        return fail("KeyValueStore: cannot create directory '" + directory +
                    "': " + (ec ? ec.message() : std::string("not a directory")));
    }

    std::string lockError;
    auto lock = DataDirectoryLock::Acquire(directory, &lockError);
    if (!lock) {
        return fail("KeyValueStore: " + lockError);
    }
    const std::string path = (fs::path(directory) / kFileName).string();
    Connection connection = Connect(path);
    if (connection.db == nullptr && connection.corrupt) {
        std::string aside;
        std::string moveError;
        if (!MoveAside(path, &aside, &moveError)) {
            return fail("KeyValueStore: '" + path + "' is unreadable (" + connection.message +
                        ") and " + moveError);
        }
        Log::Error("KeyValueStore: '" + path + "' is unreadable (" + connection.message +
                   "); kept it as '" + aside + "' and started a fresh store");
        connection = Connect(path);
    }
    if (connection.db == nullptr) {
        return fail("KeyValueStore: cannot open '" + path + "': " + connection.message);
    }

    std::unique_ptr<KeyValueStore> store(new KeyValueStore(path, connection.db, std::move(lock)));
    std::string prepareError;
    if (!store->Prepare(&prepareError)) {
        return fail("KeyValueStore: cannot prepare '" + path + "': " + prepareError);
    }
    if (error != nullptr) {
        error->clear();
    }
    return store;
}

KeyValueStore::KeyValueStore(std::string path, sqlite3* db, std::unique_ptr<DataDirectoryLock> lock)
    : lock_(std::move(lock)), path_(std::move(path)), db_(db) {}

KeyValueStore::~KeyValueStore() {
    for (sqlite3_stmt* statement : {get_, set_, delete_, deleteAll_}) {
        sqlite3_finalize(statement);
    }
    // Closing the last connection folds the log into the main file. No logging here: the
    // current store may outlive the log at process exit.
    sqlite3_close_v2(db_);
}

bool KeyValueStore::Prepare(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, kGetSql},
        {&set_, kSetSql},
        {&delete_, kDeleteSql},
        {&deleteAll_, kDeleteAllSql},
    };
    for (const auto& [slot, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) !=
            SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

namespace {

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // Static binding is safe: every statement is stepped and reset before the call returns.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

void Rewind(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}  // namespace

void KeyValueStore::LogFailure(const char* what, const std::string& key) const {
    Log::Error(std::string("KeyValueStore: cannot ") + what + " '" + key + "' in '" + path_ +
               "': " + sqlite3_errmsg(db_));
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(mutex_);
    std::string value = defaultValue;
    int rc = BindText(get_, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(get_);
    }
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        value.assign(text != nullptr ? text : "",
                     static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    } else if (rc != SQLITE_DONE) {
        LogFailure("read", key);
    }
    Rewind(get_);
    return value;
}

bool KeyValueStore::HasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    int rc = BindText(get_, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(get_);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        LogFailure("look up", key);
    }
    Rewind(get_);
    return rc == SQLITE_ROW;
}

void KeyValueStore::NoteBusy(const char* what, const std::string& key) {
    if (!busy_) {
        Log::Error(std::string("KeyValueStore: cannot ") + what + " '" + key + "' in '" + path_ +
                   "': another process holds the file; writes fail until it lets go");
        busy_ = true;
        sqlite3_busy_timeout(db_, 0);
    }
}

void KeyValueStore::NoteWritten() {
    if (busy_) {
        Log::Info("KeyValueStore: '" + path_ + "' takes writes again");
        busy_ = false;
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
}

bool KeyValueStore::Write(sqlite3_stmt* statement, const char* what, const std::string& key) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (ok) {
        NoteWritten();
    } else if (IsBusy(rc)) {
        NoteBusy(what, key);
        writeFailed_ = true;
    } else {
        LogFailure(what, key);
        writeFailed_ = true;
    }
    Rewind(statement);
    return ok;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (BindText(set_, 1, key) != SQLITE_OK || BindText(set_, 2, value) != SQLITE_OK) {
        LogFailure("set", key);
        writeFailed_ = true;
        Rewind(set_);
        return;
    }
    Write(set_, "set", key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (BindText(delete_, 1, key) != SQLITE_OK) {
        LogFailure("delete", key);
        writeFailed_ = true;
        Rewind(delete_);
        return;
    }
    Write(delete_, "delete", key);
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    Write(deleteAll_, "delete", "every key");
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::Entries() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> entries;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM entries ORDER BY key", -1, &statement,
                                nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto column = [statement](int i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            return std::string(text != nullptr ? text : "",
                               static_cast<size_t>(sqlite3_column_bytes(statement, i)));
        };
        entries.emplace_back(column(0), column(1));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        LogFailure("list", "every key");
    }
    sqlite3_finalize(statement);
    return entries;
}

bool KeyValueStore::Save() {
    std::lock_guard lock(mutex_);
    // Each write already committed and synced its log; the checkpoint folds the log into the
    // main file. Busy means a reader holds old pages: the log still has everything.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    bool ok = !writeFailed_;
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        Log::Error("KeyValueStore: cannot save '" + path_ + "': " + sqlite3_errmsg(db_));
        ok = false;
    }
    writeFailed_ = false;
    return ok;
}

void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> store) {
    CurrentSlot() = std::move(store);
}

KeyValueStore* KeyValueStore::Current() {
    return CurrentSlot().get();
}

}  // namespace platform
