#pragma once
// The attribution client's durable queue: one SQLite file beside the saved record. An event is
// committed here before it is sent and removed only once the server has acknowledged it, so a
// killed process or a dead network loses nothing. Past the capacity the oldest events are
// dropped and counted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

class Outbox {
  public:
    static constexpr const char* kFileName = "attribution-outbox.sqlite3";

    struct Entry {
        std::string id;
        std::string body;
    };

    // Creates the file when missing; an unreadable one is moved aside (".corrupt") and a fresh
    // one made. Returns null with the reason when none can be opened.
    static std::unique_ptr<Outbox> Open(const std::string& path, std::size_t capacity,
                                        std::string* error);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Committed when it returns true. An id already waiting is kept once.
    bool Add(const std::string& id, const std::string& body);
    // The oldest waiting entries, up to limit.
    std::vector<Entry> Oldest(std::size_t limit);
    // In one transaction; ids not waiting are passed over.
    bool Remove(const std::vector<std::string>& ids);
    std::size_t Count();
    // Entries dropped for room since the file was made.
    std::int64_t Dropped();

    // A small text kept with the queue (the device id, the last attribution).
    std::string GetMeta(const std::string& key, const std::string& defaultValue = "");
    bool SetMeta(const std::string& key, const std::string& value);

    const std::string& Path() const { return path_; }

  private:
    Outbox(std::string path, sqlite3* db, std::size_t capacity);
    bool Exec(const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::size_t capacity_;
};

}  // namespace platform
