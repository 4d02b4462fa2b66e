#pragma once
// The studio's collector: takes the attribution client's batches, checks every field before it
// stores anything, keeps each event once by its id in SQLite, and reads the level funnel back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace collector {

struct IngestResult {
    int status = 200;
    // The answer's body: the acknowledgement and the attribution, or the reason of a refusal.
    std::string body;
    int stored = 0;  // new events; resent ones are acknowledged but not stored again
};

struct LevelRow {
    std::int64_t levelIndex = 0;
    std::int64_t starts = 0;
    std::int64_t ends = 0;
    double medianPlayTimeAtEnd = 0.0;  // seconds of play before the level's end
};

struct Report {
    std::int64_t installs = 0;
    std::int64_t sessions = 0;
    std::int64_t events = 0;
    std::vector<LevelRow> levels;
    double medianPlayTime = 0.0;            // per device, the longest total play time it reported
    std::map<std::string, double> revenue;  // by currency
};

std::string FormatReport(const Report& report);

class CollectorStore {
  public:
    static constexpr std::size_t kDefaultMaxBody = 1 << 20;

    // Null, with the reason, when the file cannot be opened.
    static std::unique_ptr<CollectorStore> Open(const std::string& path, std::string appToken,
                                                std::string* error);
    ~CollectorStore();
    CollectorStore(const CollectorStore&) = delete;
    CollectorStore& operator=(const CollectorStore&) = delete;

    IngestResult Ingest(const std::string& body);
    Report ReadReport();

  private:
    CollectorStore(sqlite3* db, std::string appToken);

    sqlite3* db_;
    std::string appToken_;
};

}  // namespace collector
