#pragma once
// The game's preferences: texts by key in one SQLite file. Every Set and Delete is its own
// committed transaction, so a process killed at any moment leaves each key either at its old
// or its new text. Errors are logged with the file path and the call returns a safe value.
// A store owns its directory (DataDirectoryLock) while it is open.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/DataDirectoryLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// $XDG_DATA_HOME/sinkhole, else $HOME/.local/share/sinkhole, else ./sinkhole-data.
std::string DefaultDataDirectory();

class KeyValueStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Creates the directory (with parents) when missing. An unreadable file is moved aside to
    // prefs.sqlite3.corrupt-<n> and a fresh store is made in its place. Returns nullptr and
    // fills error when no store can be opened, another instance's store among the causes.
    static std::unique_ptr<KeyValueStore> Open(const std::string& directory, std::string* error);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Every key with its text, in key order (a run's recording keeps the record it started from).
    std::vector<std::pair<std::string, std::string>> Entries();
    // True when everything set so far is on disk and no write since the last Save failed.
    bool Save();

    const std::string& Path() const { return path_; }

    // The store the game's saved-record code reads and writes; nullptr until one is set.
    static void SetCurrent(std::unique_ptr<KeyValueStore> store);
    static KeyValueStore* Current();

  private:
    KeyValueStore(std::string path, sqlite3* db, std::unique_ptr<DataDirectoryLock> lock);
    bool Prepare(std::string* error);
    bool Write(sqlite3_stmt* statement, const char* what, const std::string& key);
    void LogFailure(const char* what, const std::string& key) const;
    // A write refused because another connection holds the file (a process that ignores the
    // directory lock) is said once, and later writes fail at once instead of each waiting out
    // the busy timeout, until one goes through again.
    void NoteBusy(const char* what, const std::string& key);
    void NoteWritten();

    std::unique_ptr<DataDirectoryLock> lock_;  // released after the connection closes
    std::mutex mutex_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool writeFailed_ = false;
    bool busy_ = false;
};

}  // namespace platform
