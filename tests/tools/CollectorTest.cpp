// The collector: bad batches are refused with a reason and store nothing, a resent batch is
// counted once, the report reads the funnel; and end to end, a headless bot run reports its
// install, session and levels to a collector on loopback.
#include "tools/collector/CollectorStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/attribution/AttributionClient.h"
#include "platform/core/Log.h"
#include "platform/net/CurlTransport.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

using nlohmann::json;

namespace {

constexpr const char* kToken = "apptoken0001";

// The numbers go into params as text, because the store refuses a parameter of any other type.
// Levels count from 0 here, while the printed report counts them from 1.
json Event(const std::string& id, const std::string& name, int level, double playTime) {
    return {{"id", id},
            {"kind", "event"},
            {"seq", 0},
            {"created_at", 1},
            {"environment", "production"},
            {"token", "analytics"},
            {"params",
             {{"event_name", name},
              {"level_index", std::to_string(level)},
              {"total_play_time", std::to_string(playTime)}}}};
}

// The token matches the one the in-process store is opened with; a batch meant for the collector
// process needs its app_token replaced.
json Batch(const std::string& adid, json events) {
    return {{"app_token", kToken},
            {"adid", adid},
            {"environment", "production"},
            {"cost_data", true},
            {"events", std::move(events)}};
}

class CollectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store =
            collector::CollectorStore::Open((dir.Path() / "c.sqlite3").string(), kToken, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use store
        // without checking it.
        ASSERT_NE(store, nullptr) << error;
    }
    // Declared before store, so it is destroyed after it: the database is closed while its
    // directory object still exists.
    testsupport::TempDir dir;
    std::unique_ptr<collector::CollectorStore> store;
};

TEST_F(CollectorTest, BadBatchesAreRefusedWithAReasonAndStoreNothing) {
    // No events at all, so the extra field is the only thing left to refuse.
    json unknownTop = Batch("d", json::array());
    unknownTop["extra"] = 1;
    json wrongToken = Batch("d", json::array({Event("a", "level_start", 0, 0)}));
    wrongToken["app_token"] = "other";
    json unknownEventField = Batch("d", json::array({Event("a", "level_start", 0, 0)}));
    unknownEventField["events"][0]["surprise"] = true;
    json noId = Batch("d", json::array({Event("", "level_start", 0, 0)}));
    json numberParam = Batch("d", json::array({Event("a", "level_start", 0, 0)}));
    // The right value in the wrong type: 3 where the text "3" is expected.
    numberParam["events"][0]["params"]["level_index"] = 3;
    // One good event before a bad one: the whole batch is refused.
    json halfGood = Batch("d", json::array({Event("a", "level_start", 0, 0), json{{"kind", "x"}}}));
    struct Case {
        const char* name;
        std::string body;
        int status;
        // A fragment to look for in the answer; for a fault inside an event it also pins down
        // which event or field is named.
        const char* reason;
    };
    const std::vector<Case> cases{
        {"malformed", "{\"app_token\": ", 400, "not valid JSON"},
        {"not an object", "[1, 2]", 400, "not a JSON object"},
        {"unknown field", unknownTop.dump(), 400, "unknown field 'extra'"},
        {"wrong token", wrongToken.dump(), 403, "wrong app token"},
        {"unknown event field", unknownEventField.dump(), 400, "unknown field 'surprise'"},
        {"empty id", noId.dump(), 400, "events[0].id"},
        {"number parameter", numberParam.dump(), 400, "params.level_index is not a text"},
        {"half good", halfGood.dump(), 400, "events[1].kind"},
    };
    // The bodies all go to the same store, so the one check after the loop covers every case,
    // including the valid first event of the half good batch.
    for (const Case& c : cases) {
        const collector::IngestResult result = store->Ingest(c.body);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_NE(result.body.find(c.reason), std::string::npos) << c.name << ": " << result.body;
    }
    EXPECT_EQ(store->ReadReport().events, 0);
}

TEST_F(CollectorTest, AResentBatchIsAcknowledgedAgainButCountedOnce) {
    const json batch =
        Batch("dev1",
              json::array({json{{"id", "s1"}, {"kind", "session"}, {"install", true}},
                           Event("e1", "level_start", 0, 0.0), Event("e2", "level_end", 0, 31.5)}));
    const collector::IngestResult first = store->Ingest(batch.dump());
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.stored, 3);
    const collector::IngestResult again = store->Ingest(batch.dump());
    // The ids are already known, so nothing new is stored. The answer below still lists all three
    // in batch order, which lets a sender that missed the first answer stop resending them.
    EXPECT_EQ(again.stored, 0);
    const json answer = json::parse(again.body);
    EXPECT_EQ(answer["accepted"], json::array({"s1", "e1", "e2"}));
    EXPECT_EQ(answer["attribution"]["adid"], "dev1");
    const collector::Report report = store->ReadReport();
    // One session record marked as an install counts once under installs and once under sessions.
    EXPECT_EQ(report.installs, 1);
    EXPECT_EQ(report.sessions, 1);
    // Fatal, because the lines below index into levels.
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_EQ(report.levels[0].starts, 1);
    EXPECT_EQ(report.levels[0].ends, 1);
}

TEST_F(CollectorTest, TheReportCountsTheFunnelPerLevelWithMedianTimesAndRevenue) {
    // Device a ends level 0 at 30 s and stops inside level 1; device b ends level 0 at 40 s and
    // level 1 at 90 s. That makes two starts for both levels, but two ends for the first and one
    // for the second.
    store->Ingest(
        Batch("a", json::array({Event("a1", "level_start", 0, 0), Event("a2", "level_end", 0, 30),
                                Event("a3", "level_start", 1, 30)}))
            .dump());
    store->Ingest(
        Batch("b", json::array({Event("b1", "level_start", 0, 0), Event("b2", "level_end", 0, 40),
                                Event("b3", "level_start", 1, 40), Event("b4", "level_end", 1, 90),
                                json{{"id", "r1"},
                                     {"kind", "ad_revenue"},
                                     {"revenue", 0.02},
                                     {"currency", "USD"}}}))
            .dump());
    const collector::Report report = store->ReadReport();
    ASSERT_EQ(report.levels.size(), 2u);
    EXPECT_EQ(report.levels[0].starts, 2);
    EXPECT_EQ(report.levels[0].ends, 2);
    // The median of an even count is the mean of the middle two: (30 + 40) / 2.
    EXPECT_DOUBLE_EQ(report.levels[0].medianPlayTimeAtEnd, 35.0);
    EXPECT_EQ(report.levels[1].starts, 2);
    EXPECT_EQ(report.levels[1].ends, 1);
    // One value per device goes into this median, its highest play time: 30 for a and 90 for b.
    EXPECT_DOUBLE_EQ(report.medianPlayTime, (30.0 + 90.0) / 2.0);
    EXPECT_DOUBLE_EQ(report.revenue.at("USD"), 0.02);
    const std::string text = collector::FormatReport(report);
    // The row for level_index 1 is printed as level 2: two starts, one end, and the only end time
    // as the median. The column widths are part of what is checked.
    EXPECT_NE(text.find("    2        2      1  90.0 s"), std::string::npos) << text;
}

// The collector and the game as processes, talking over loopback.
class CollectorProcessTest : public ::testing::Test {
  protected:
    // Port 0 lets the system pick a free port, which is then read back from the port file. The
    // database path is the same on every start within a test, so a restarted collector goes on
    // with the stored events.
    void StartCollector(const std::string& fixedPort = "0", const std::string& extra = "") {
        portFile = dir.Path() / "port";
        // Both the file and the string are cleared, or a second start would take the port left by
        // the first one and return before the new process is listening.
        std::filesystem::remove(portFile);
        port.clear();
        // The collector runs in the background with its own output discarded, so all the shell
        // prints is the process id from $!.
        const std::string command = std::string(SINKHOLE_BIN_DIR) +
                                    "/sinkhole_collector serve --port " + fixedPort +
                                    " --app-token sinkholedev1 " + extra +
                                    " "
                                    "--db " +
                                    (dir.Path() / "collector.sqlite3").string() + " --port-file " +
                                    portFile.string() + " > /dev/null 2>&1 & echo $!";
        const testsupport::CommandResult started = testsupport::RunCommand(command);
        // Stored before the wait below, so TearDown can still stop a collector that never reports
        // its port.
        pid = std::stoi(started.output);
        // Polls for about five seconds at most; a missing or empty file leaves port empty and the
        // loop goes on.
        for (int i = 0; i < 500 && port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(portFile);
            std::getline(in, port);
        }
        ASSERT_FALSE(port.empty()) << "the collector did not start";
    }
    void StopCollector() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // The collector is a child of the shell that started it, not of this process, so it
            // cannot be waited for directly. Polling with kill -0 returns once the process is
            // gone, and only then do the tests read the database.
            testsupport::RunCommand("while kill -0 " + std::to_string(pid) +
                                    " 2>/dev/null; do sleep 0.05; done");
            // Makes a second call do nothing, so a test may stop the collector itself and leave
            // TearDown to call this again.
            pid = -1;
        }
    }
    void TearDown() override { StopCollector(); }
    // Only builds the command line; the caller runs it. The game's data goes under the test's own
    // directory, so a run starts as a new install.
    std::string Game(const std::string& arguments) const {
        return std::string(SINKHOLE_BIN_DIR) + "/sinkhole --headless --bot --data-dir " +
               (dir.Path() / "data").string() + " " + arguments + " > /dev/null";
    }
    // Valid only after StartCollector has filled in port.
    std::string Endpoint() const { return "http://127.0.0.1:" + port + "/v1/batch"; }
    // Runs the report as a separate process that opens the database file itself, so it needs no
    // running collector.
    std::string Report() const {
        return testsupport::RunCommand(std::string(SINKHOLE_BIN_DIR) +
                                       "/sinkhole_collector report --db " +
                                       (dir.Path() / "collector.sqlite3").string())
            .output;
    }

    testsupport::TempDir dir;
    std::filesystem::path portFile;
    std::string port;
    // -1 while no collector is running.
    int pid = -1;
};

TEST_F(CollectorProcessTest, ABotRunOfThreeLevelsShowsOneInstallOneSessionAndItsFunnel) {
    StartCollector();
    const testsupport::CommandResult run =
        testsupport::RunCommand(Game("--levels 3 --attribution-endpoint " + Endpoint()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Stopped before the report is read, so the collector is no longer writing to the database.
    StopCollector();
    const std::string report = Report();
    EXPECT_NE(report.find("installs: 1\nsessions: 1\n"), std::string::npos) << report;
    // Level, starts and ends: the bot starts and finishes each of the three levels once.
    for (const char* row :
         {"    1        1      1", "    2        1      1", "    3        1      1"}) {
        EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
    }
}

TEST_F(CollectorProcessTest, OverHttpBadBodiesGetA4xxWithAReasonAndPagesMayPost) {
    StartCollector("0", "--max-body 2000");
    // Sends the body from a file, which spares it shell quoting, and --data-binary leaves its
    // bytes unchanged. The -w format appends a space and the status code, so one string holds both
    // the answer and its status.
    const auto post = [&](const std::string& body) {
        const std::filesystem::path file = dir.Path() / "body.json";
        std::ofstream(file) << body;
        return testsupport::RunCommand(
                   "curl -s -w ' %{http_code}' -H 'Content-Type: "
                   "application/json' --data-binary @" +
                   file.string() + " " + Endpoint())
            .output;
    };
    // Leading spaces are legal in JSON, so the size is what gets refused: 5002 bytes against a
    // limit of 2000.
    const std::string tooLarge = post(std::string(5000, ' ') + "{}");
    EXPECT_NE(tooLarge.find("too large"), std::string::npos) << tooLarge;
    EXPECT_NE(tooLarge.find(" 413"), std::string::npos) << tooLarge;
    const std::string malformed = post("{\"app_token\"");
    // Matches across the end of the body and the appended status, so the reason has to close the
    // JSON answer.
    EXPECT_NE(malformed.find("not valid JSON\"} 400"), std::string::npos) << malformed;
    json batch =
        Batch("d", json::array({json{{"id", "s1"}, {"kind", "session"}, {"install", true}}}));
    // Batch fills in the token of the in-process tests; this collector was started with another
    // one.
    batch["app_token"] = "sinkholedev1";
    const std::string good = post(batch.dump());
    EXPECT_NE(good.find("\"accepted\":[\"s1\"]"), std::string::npos) << good;
    EXPECT_NE(good.find(" 200"), std::string::npos) << good;
    // A page on another origin asks before it posts, and reads only answers that allow it.
    const std::string preflight = testsupport::RunCommand(
                                      "curl -s -i -X OPTIONS -H 'Origin: http://192.0.2.1:8080' "
                                      "-H 'Access-Control-Request-Method: POST' "
                                      "-H 'Access-Control-Request-Headers: content-type' " +
                                      Endpoint())
                                      .output;
    for (const char* line :
         {"HTTP/1.1 204", "Access-Control-Allow-Origin: *", "Access-Control-Allow-Methods: POST",
          "Access-Control-Allow-Headers: Content-Type"}) {
        EXPECT_NE(preflight.find(line), std::string::npos) << line << "\n" << preflight;
    }
    // An empty object is no full batch, but the answer must carry the header all the same, or a
    // page could not read the reason.
    const std::string answer =
        testsupport::RunCommand("curl -s -i -H 'Content-Type: application/json' -d '{}' " +
                                Endpoint())
            .output;
    EXPECT_NE(answer.find("Access-Control-Allow-Origin: *"), std::string::npos) << answer;
    StopCollector();
    // Only the session from the good batch was stored; the refused bodies and the preflight left
    // nothing.
    EXPECT_NE(Report().find("events: 1\n"), std::string::npos);
}

TEST_F(CollectorProcessTest, EventsTrackedWhileTheCollectorIsDownArriveOnceWhenItComesUp) {
    StartCollector();  // to find a free port, then down again
    // A copy, not a reference: StartCollector takes its port by reference and clears the member
    // before building the command, so passing the member itself would lose the number.
    const std::string freePort = port;
    StopCollector();
    platform::AttributionClientOptions options;
    options.outboxPath = (dir.Path() / "outbox.sqlite3").string();
    options.endpoint = "http://127.0.0.1:" + freePort + "/v1/batch";
    // Smaller than the queue, so the 41 records need at least six batches. The short intervals
    // below let several failed tries and the recovery fit into a quick test.
    options.batchSize = 7;
    options.sendIntervalSeconds = 0.01;
    options.firstRetrySeconds = 0.02;
    options.longestRetrySeconds = 0.1;
    std::string error;
    auto client = platform::AttributionClient::Create(
        options, std::make_unique<platform::CurlTransport>(), &error);
    ASSERT_NE(client, nullptr) << error;
    platform::LogCapture quiet;
    client->Start(
        platform::AttributionConfig("sinkholedev1", platform::AttributionEnvironment::Production));
    // Update has to be called again and again for sending to advance. A wait under one second runs
    // its full length, whatever is queued; a longer one is only an upper limit and ends as soon as
    // nothing is waiting.
    const auto pump = [&](double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && (client->Waiting() > 0 || seconds < 1)) {
            client->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    for (int i = 0; i < 20; ++i) {
        platform::AttributionEvent event("analytics");
        event.AddCallbackParameter("event_name", "down" + std::to_string(i));
        client->TrackEvent(event);
    }
    pump(0.3);
    EXPECT_GT(client->ConsecutiveFailures(), 0);
    // The 20 events and one record that Start queued itself. Failed tries must not drop any of
    // them.
    EXPECT_EQ(client->Waiting(), 21u);

    // The same port as before, because the client's endpoint was fixed when it was created.
    StartCollector(freePort);
    for (int i = 0; i < 20; ++i) {
        platform::AttributionEvent event("analytics");
        event.AddCallbackParameter("event_name", "up" + std::to_string(i));
        client->TrackEvent(event);
    }
    pump(10.0);
    EXPECT_EQ(client->Waiting(), 0u);
    client.reset();  // closes the kept-alive connection, which the server would wait out
    StopCollector();
    // 1 + 20 + 20: the events from before and after the collector came up, none lost and none
    // counted twice.
    EXPECT_NE(Report().find("events: 41\n"), std::string::npos) << Report();
}

}  // namespace
