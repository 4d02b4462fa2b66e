// What reporting costs. The kit and the attribution client's work per frame while sending
// (the kit's update and the client's poll, an event tracked once a second of frames and every
// batch answered on the next frame), against the whole headless frame of the game (Level09,
// the bot playing); the cost of tracking one event (its commit to the outbox); and the
// collector's ingest rate in events per second, in batches of 100 (WAL, synchronous=NORMAL,
// one transaction per batch).
//
//   attribution_bench [--runs N]    each figure is measured N times (3 by default)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "bench/support/Verdict.h"
#include "bench/support/game/HeadlessGame.h"
#include "bench/support/game/TickReport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/attribution/AttributionClient.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/CpiTestKit.h"
#include "tools/collector/CollectorStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpFrames = 200;
constexpr int kMeasuredFrames = 1000;
constexpr int kFramesPerEvent = 50;
constexpr int kTrackedEvents = 200;
constexpr int kBatches = 200;
constexpr int kEventsPerBatch = 100;
constexpr int kDefaultRuns = 3;
constexpr double kTargetPercent = 1.0;

// Answers every post on the next poll with a bare acknowledgement of the whole batch, so that
// the figure is the client's work and not a stand-in server's.
struct AnsweringTransport final : platform::IHttpTransport {
    std::uint64_t Post(const platform::HttpRequest&) override {
        answers.push_back({++last, 200, "{}", ""});
        ++posts;
        return last;
    }
    void Poll(std::vector<platform::HttpResponse>& finished) override {
        for (auto& answer : answers) {
            finished.push_back(std::move(answer));
        }
        answers.clear();
    }
    std::size_t InFlight() const override { return answers.size(); }
    std::vector<platform::HttpResponse> answers;
    std::uint64_t last = 0;
    int posts = 0;
};

struct Sending {
    double frameMicros = 0.0;
    double trackMicros = 0.0;
    int posts = 0;
};

Sending MeasureSending(const fs::path& dir) {
    Sending result;
    std::string error;
    platform::KeyValueStore::SetCurrent(platform::KeyValueStore::Open(dir.string(), &error));
    platform::AttributionClientOptions options;
    options.outboxPath = (dir / platform::Outbox::kFileName).string();
    options.endpoint = "http://127.0.0.1:1/v1/batch";
    // The client's clock runs at the frames' pace (50 a second), as it would in the game.
    double simulated = 0.0;
    options.clock = [&simulated] { return simulated; };
    auto transport = std::make_unique<AnsweringTransport>();
    AnsweringTransport* answering = transport.get();
    platform::IAttributionSdk::SetCurrent(
        platform::AttributionClient::Create(options, std::move(transport), &error));
    auto& sdk = platform::IAttributionSdk::Current();
    platform::Scene scene;
    platform::GameObject* kit =
        platform::Templates::Instantiate(scene, "Plovex/HyperCasual/Prefabs/CpiKit", nullptr);
    auto* testKit = kit->GetTransform()
                        .Find("Kit")
                        ->GetGameObject()
                        .GetComponent<Plovex::HyperCasual::CpiTestKit>();
    scene.RunFrame(0.02f);
    sdk.Update();

    // Per frame: the kit's update (which ticks the wrapper and the facade) and the client's poll.
    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0.0;
    for (int frame = 0; frame < kMeasuredFrames; ++frame) {
        simulated += 0.02;
        const bool withEvent = frame % kFramesPerEvent == 0;
        if (withEvent) {
            testKit->OnLevelStart();
        }
        const auto start = Clock::now();
        testKit->Update();
        sdk.Update();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    result.frameMicros = frameSeconds * 1e6 / kMeasuredFrames;

    // One tracked event: the analytics event through the backend into the outbox, committed.
    const auto start = Clock::now();
    for (int i = 0; i < kTrackedEvents; ++i) {
        platform::AttributionEvent event("analytics");
        event.AddCallbackParameter("event_name", "level_start");
        sdk.TrackEvent(event);
    }
    result.trackMicros =
        std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / kTrackedEvents;
    result.posts = answering->posts;
    platform::IAttributionSdk::Reset();
    platform::KeyValueStore::SetCurrent(nullptr);
    return result;
}

double IngestEventsPerSecond(const fs::path& dir) {
    std::string error;
    auto store = collector::CollectorStore::Open((dir / "collector.sqlite3").string(),
                                                 "sinkholedev1", &error);
    std::vector<std::string> bodies;
    for (int b = 0; b < kBatches; ++b) {
        nlohmann::json events = nlohmann::json::array();
        for (int e = 0; e < kEventsPerBatch; ++e) {
            events.push_back({{"id", std::to_string(b) + "-" + std::to_string(e)},
                              {"kind", "event"},
                              {"token", "analytics"},
                              {"params",
                               {{"event_name", "level_end"},
                                {"level_index", std::to_string(e % 10)},
                                {"total_play_time", "31.5"}}}});
        }
        bodies.push_back(nlohmann::json{
            {"app_token", "sinkholedev1"},
            {"adid", "device" + std::to_string(b % 20)},
            {"events",
             events}}.dump());
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& body : bodies) {
        if (store->Ingest(body).status != 200) {
            std::printf("a batch was refused\n");
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return kBatches * kEventsPerBatch / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArgs(argc, argv, kDefaultRuns);
    const fs::path assets = fs::path(SINKHOLE_SOURCE_DIR) / "assets";
    RegisterAllComponents();
    std::vector<double> frames, sending, tracking, ingest;
    int posts = 0;
    for (int run = 0; run < runs; ++run) {
        {
            bench::HeadlessGame game({assets, "Levels/Level09", bench::Player::Bot, 1});
            game.Play(kWarmUpFrames);
            frames.push_back(game.Measure(kMeasuredFrames).FrameMicros());
        }
        const fs::path dir =
            fs::temp_directory_path() / ("attribution-bench-" + std::to_string(run));
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::AssetDatabase::SetRoot(assets);
        const Sending s = MeasureSending(dir);
        sending.push_back(s.frameMicros);
        tracking.push_back(s.trackMicros);
        posts = s.posts;
        ingest.push_back(IngestEventsPerSecond(dir));
        fs::remove_all(dir);
    }
    std::printf("%-48s", "run");
    for (int run = 0; run < runs; ++run) {
        std::printf("%10d", run + 1);
    }
    const auto row = [](const char* label, const std::vector<double>& values, const char* format) {
        std::printf("\n%-48s", label);
        for (double v : values) {
            std::printf(format, v);
        }
    };
    row("headless frame, Level09 bot (µs)", frames, "%10.2f");
    row("kit + client per frame while sending (µs)", sending, "%10.3f");
    row("one tracked event, committed (µs)", tracking, "%10.1f");
    row("collector ingest (events/s)", ingest, "%10.0f");
    std::printf("\n(%d batches posted and acknowledged in the last run's %d frames)\n\n", posts,
                kMeasuredFrames);
    bench::PrintVerdict("ratio", "kit + client per frame / headless frame (median)",
                        100.0 * bench::Median(sending) / bench::Median(frames), "%",
                        {bench::Bound::Below, kTargetPercent});
    return 0;
}
