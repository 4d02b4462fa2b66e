/*
 * Stores batches of JSON events in an SQLite database and sums them up as a text report. Ingest
 * checks the whole batch, from its fields and app token down to each event, before it writes the
 * events in one transaction, so a batch refused by a check leaves the database untouched.
 * ReadReport queries the same table and works out medians in memory, and FormatReport turns that
 * result into text without using the database. Open creates the table these steps rely on and
 * passes the connection to the store, which closes it when destroyed.
 */
#include "tools/collector/CollectorStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

namespace collector {
namespace {

using nlohmann::json;

// The store is for reading by the studio, not for a phone: one transaction per batch in WAL
// with NORMAL sync keeps a committed batch through a crash of the collector and costs one
// write of the log per batch.
const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " id TEXT PRIMARY KEY, adid TEXT NOT NULL, kind TEXT NOT NULL, token TEXT,"
    " name TEXT, level_index INTEGER, play_time REAL, install INTEGER,"
    " revenue REAL, currency TEXT, created_at INTEGER, body TEXT NOT NULL) WITHOUT ROWID;";

// Fields outside these lists are refused, not dropped: a sender's new field must be added here
// first, or every batch that carries it gets a 400.
const std::set<std::string> kBatchFields{"app_token", "adid", "environment", "cost_data", "events"};
const std::set<std::string> kCommonFields{"id", "kind", "seq", "created_at", "environment"};
// What a kind may carry besides the common fields. The keys are also the list of known kinds, and
// Ingest and the report queries compare against the same spellings.
const std::map<std::string, std::set<std::string>> kKindFields{
    {"session", {"install"}},
    {"event", {"token", "params"}},
    {"ad_revenue", {"source", "revenue", "currency", "network", "ad_unit", "placement"}},
};

IngestResult Refuse(int status, const std::string& reason) {
    IngestResult result;
    result.status = status;
    // Building the reply through the JSON library escapes the reason, which may quote a field name
    // taken from the request.
    result.body = json{{"error", reason}}.dump();
    return result;
}

// The reason an event is malformed, or empty.
std::string CheckEvent(const json& event, std::size_t index) {
    const std::string where = "events[" + std::to_string(index) + "]";
    if (!event.is_object()) {
        return where + " is not an object";
    }
    // The kind is settled first because the lookup of its allowed fields further down would throw
    // for an unknown one.
    auto kind = event.find("kind");
    if (kind == event.end() || !kind->is_string() || !kKindFields.count(kind->get<std::string>())) {
        return where + ".kind is missing or unknown";
    }
    // The id is the table's primary key, by which a repeated event is recognised. The limit of 64
    // counts bytes, so non-ASCII text reaches it with fewer characters.
    auto id = event.find("id");
    if (id == event.end() || !id->is_string() || id->get<std::string>().empty() ||
        id->get<std::string>().size() > 64) {
        return where + ".id is missing or not a short text";
    }
    const auto& allowed = kKindFields.at(kind->get<std::string>());
    for (const auto& [key, value] : event.items()) {
        if (!kCommonFields.count(key) && !allowed.count(key)) {
            return where + " has an unknown field '" + key + "'";
        }
    }
    if (kind->get<std::string>() == "event") {
        if (!event.contains("token") || !event["token"].is_string()) {
            return where + ".token is missing";
        }
        if (event.contains("params")) {
            if (!event["params"].is_object()) {
                return where + ".params is not an object";
            }
            for (const auto& [key, value] : event["params"].items()) {
                // Ingest reads some of these values as strings, which would throw on another JSON
                // type. Numbers therefore come as text: a level_index of "3" passes and a bare 3
                // is refused.
                if (!value.is_string()) {
                    return where + ".params." + key + " is not a text";
                }
            }
        }
    }
    if (kind->get<std::string>() == "ad_revenue" &&
        (!event.contains("revenue") || !event["revenue"].is_number())) {
        return where + ".revenue is not a number";
    }
    return {};
}

bool ParseInt(const std::string& text, std::int64_t& out) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12" parses and "12a" does not. Empty text needs its own
    // test because strtoll stops at once on the terminator, which looks like success.
    if (text.empty() || end == nullptr || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

// Takes a copy, so sorting leaves the caller's list as it was. An even count averages the middle
// two: 10, 20, 40 and 90 give 30.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

std::unique_ptr<CollectorStore> CollectorStore::Open(const std::string& path, std::string appToken,
                                                     std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied out before the close. SQLite
        // usually hands back a handle even when opening fails, so the close is needed here too.
        if (error != nullptr) {
            *error = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "cannot open");
        }
        sqlite3_close(db);
        return nullptr;
    }
    // A statement that finds the database locked by another connection keeps trying for up to 5
    // seconds before it fails.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<CollectorStore>(new CollectorStore(db, std::move(appToken)));
}

CollectorStore::CollectorStore(sqlite3* db, std::string appToken)
    : db_(db), appToken_(std::move(appToken)) {}

CollectorStore::~CollectorStore() {
    sqlite3_close(db_);
}

IngestResult CollectorStore::Ingest(const std::string& body) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const json batch = json::parse(body, nullptr, false);
    if (batch.is_discarded()) {
        return Refuse(400, "the body is not valid JSON");
    }
    if (!batch.is_object()) {
        return Refuse(400, "the body is not a JSON object");
    }
    for (const auto& [key, value] : batch.items()) {
        if (!kBatchFields.count(key)) {
            return Refuse(400, "unknown field '" + key + "'");
        }
    }
    if (!batch.contains("app_token") || !batch["app_token"].is_string() ||
        batch["app_token"].get<std::string>() != appToken_) {
        return Refuse(403, "wrong app token");
    }
    if (!batch.contains("adid") || !batch["adid"].is_string() ||
        batch["adid"].get<std::string>().empty()) {
        return Refuse(400, "adid is missing");
    }
    if (!batch.contains("events") || !batch["events"].is_array()) {
        return Refuse(400, "events is not a list");
    }
    // Every event is checked before the transaction starts, so one malformed event refuses the
    // batch and the insert loop can read the required fields without testing them again.
    const json& events = batch["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (std::string reason = CheckEvent(events[i], i); !reason.empty()) {
            return Refuse(400, reason);
        }
    }

    const std::string adid = batch["adid"];
    IngestResult result;
    // IMMEDIATE takes the write lock now, so any wait for another writer happens here and not at
    // the first insert.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // OR IGNORE makes a resend harmless: an event whose id is already stored is skipped and the
    // first copy stays.
    sqlite3_prepare_v2(db_,
                       "INSERT OR IGNORE INTO events(id, adid, kind, token, name, level_index, "
                       "play_time, install, revenue, currency, created_at, body) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                       -1, &insert, nullptr);
    json accepted = json::array();
    bool failed = insert == nullptr;
    for (const json& event : events) {
        if (failed) {
            break;
        }
        const std::string id = event["id"];
        const std::string kind = event["kind"];
        // The full event is kept as text, so fields without a column, such as seq or placement,
        // are not lost.
        const std::string text = event.dump();
        sqlite3_reset(insert);
        // A reset keeps the old bindings. Without this call a session row could inherit the token
        // or level of the event before it; cleared parameters are stored as NULL.
        sqlite3_clear_bindings(insert);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, adid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (kind == "event") {
            sqlite3_bind_text(insert, 4, event["token"].get<std::string>().c_str(), -1,
                              SQLITE_TRANSIENT);
            const json params = event.value("params", json::object());
            if (params.contains("event_name")) {
                sqlite3_bind_text(insert, 5, params["event_name"].get<std::string>().c_str(), -1,
                                  SQLITE_TRANSIENT);
            }
            // A level that is not a whole number leaves the column NULL, and the level query in
            // ReadReport passes such rows over.
            std::int64_t level = 0;
            if (params.contains("level_index") &&
                ParseInt(params["level_index"].get<std::string>(), level)) {
                sqlite3_bind_int64(insert, 6, level);
            }
            if (params.contains("total_play_time")) {
                sqlite3_bind_double(
                    insert, 7,
                    std::strtod(params["total_play_time"].get<std::string>().c_str(), nullptr));
            }
        } else if (kind == "session") {
            sqlite3_bind_int(insert, 8, event.value("install", false) ? 1 : 0);
        } else if (kind == "ad_revenue") {
            sqlite3_bind_double(insert, 9, event["revenue"].get<double>());
            const std::string currency = event.value("currency", std::string());
            sqlite3_bind_text(insert, 10, currency.c_str(), -1, SQLITE_TRANSIENT);
        }
        if (event.contains("created_at") && event["created_at"].is_number_integer()) {
            sqlite3_bind_int64(insert, 11, event["created_at"].get<std::int64_t>());
        }
        sqlite3_bind_text(insert, 12, text.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            failed = true;
            break;
        }
        // This adds 1 for a new row and 0 for an ignored duplicate, while the id is accepted
        // either way. Three events with one already stored add 2 to stored and return 3 ids, so a
        // sender repeating a batch gets all of them confirmed.
        result.stored += sqlite3_changes(db_);
        accepted.push_back(id);
    }
    // The statement is finalized before the transaction ends on either path; finalizing null,
    // after a failed prepare, does nothing.
    sqlite3_finalize(insert);
    if (failed) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Refuse(500, std::string("the store failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // Every device is organic to a local collector.
    const json attribution = {{"adid", adid},
                              {"network", "Organic"},
                              {"adgroup", ""},
                              {"campaign", ""},
                              {"creative", ""},
                              {"click_label", ""},
                              {"tracker_name", "Organic"},
                              {"tracker_token", "local"},
                              {"cost_type", ""},
                              {"cost_currency", ""}};
    result.body = json{{"accepted", accepted}, {"attribution", attribution}}.dump();
    return result;
}

Report CollectorStore::ReadReport() {
    Report report;
    // Runs one query and hands each row to the callback. A query that cannot be prepared is
    // skipped, leaving its part of the report at its initial value. Column text lasts only until
    // the next step, so callbacks copy what they keep.
    auto each = [this](const char* sql, auto row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            row(statement);
        }
        sqlite3_finalize(statement);
    };
    // Counts devices, not rows: a device that sent two install sessions counts once here and twice
    // under sessions.
    each("SELECT COUNT(DISTINCT adid) FROM events WHERE kind = 'session' AND install = 1",
         [&](sqlite3_stmt* s) { report.installs = sqlite3_column_int64(s, 0); });
    each("SELECT COUNT(*) FROM events WHERE kind = 'session'",
         [&](sqlite3_stmt* s) { report.sessions = sqlite3_column_int64(s, 0); });
    each("SELECT COUNT(*) FROM events",
         [&](sqlite3_stmt* s) { report.events = sqlite3_column_int64(s, 0); });
    // Ordered maps, so the levels come out in ascending order whatever order the rows arrive in.
    std::map<std::int64_t, LevelRow> levels;
    std::map<std::int64_t, std::vector<double>> endTimes;
    each(
        "SELECT level_index, name, play_time FROM events WHERE kind = 'event' AND "
        "level_index IS NOT NULL AND name IN ('level_start', 'level_end')",
        [&](sqlite3_stmt* s) {
            const std::int64_t level = sqlite3_column_int64(s, 0);
            // The query admits only the two names, so the text is not null here and the else
            // branch below means level_end.
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            LevelRow& row = levels[level];
            row.levelIndex = level;
            if (name == "level_start") {
                ++row.starts;
            } else {
                ++row.ends;
                endTimes[level].push_back(sqlite3_column_double(s, 2));
            }
        });
    for (auto& [level, row] : levels) {
        // A level with starts but no ends gets an empty list here, and its median is 0.
        row.medianPlayTimeAtEnd = Median(endTimes[level]);
        report.levels.push_back(row);
    }
    std::vector<double> perDevice;
    // Each device counts once, with its largest play time. If one device reported 10 and 50 and
    // another 30, the values are 50 and 30 and the median is 40.
    each("SELECT MAX(play_time) FROM events WHERE play_time IS NOT NULL GROUP BY adid",
         [&](sqlite3_stmt* s) { perDevice.push_back(sqlite3_column_double(s, 0)); });
    report.medianPlayTime = Median(perDevice);
    each("SELECT currency, SUM(revenue) FROM events WHERE kind = 'ad_revenue' GROUP BY currency",
         [&](sqlite3_stmt* s) {
             const auto* currency = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
             // An ad_revenue event sent without a currency is stored with an empty one, so such
             // sums gather under the empty key. Currencies are not converted or added together.
             report.revenue[currency != nullptr ? currency : ""] = sqlite3_column_double(s, 1);
         });
    return report;
}

std::string FormatReport(const Report& report) {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "installs: %lld\nsessions: %lld\nevents: %lld\n",
                  static_cast<long long>(report.installs), static_cast<long long>(report.sessions),
                  static_cast<long long>(report.events));
    text += line;
    std::snprintf(line, sizeof line, "median play time per device: %.1f s\n",
                  report.medianPlayTime);
    text += line;
    text += "level  started  ended  median play time at end\n";
    for (const LevelRow& row : report.levels) {
        // Level indexes are stored from 0 and shown from 1, so index 0 prints as level 1. The
        // widths match the heading above.
        std::snprintf(line, sizeof line, "%5lld  %7lld  %5lld  %.1f s\n",
                      static_cast<long long>(row.levelIndex + 1),
                      static_cast<long long>(row.starts), static_cast<long long>(row.ends),
                      row.medianPlayTimeAtEnd);
        text += line;
    }
    if (report.revenue.empty()) {
        text += "revenue: none\n";
    }
    for (const auto& [currency, amount] : report.revenue) {
        std::snprintf(line, sizeof line, "revenue: %.6f %s\n", amount, currency.c_str());
        text += line;
    }
    return text;
}

}  // namespace collector
