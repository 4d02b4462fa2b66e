// The attribution client over a scripted transport and a real outbox file: what is stored
// before sending, what an acknowledgement removes, the backoff after failures, the cap, the
// device id across restarts and the attribution callback.
#include "platform/attribution/AttributionClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Plays the server. Post only records the request, and a response exists only once a case calls
// Answer, so the case decides when and how each batch ends. The client sees the response at its
// next Poll.
class ScriptedTransport : public IHttpTransport {
  public:
    std::uint64_t Post(const HttpRequest& request) override {
        posts.push_back(request);
        // Incremented before it is returned, so the first post has id 1 and 0 belongs to no
        // request.
        return ++lastId;
    }
    // Hands each queued answer over once. The clear is needed because moving the elements out
    // leaves them in the vector, and they would be delivered again on the next poll.
    void Poll(std::vector<HttpResponse>& finished) override {
        for (HttpResponse& answer : answers) {
            finished.push_back(std::move(answer));
        }
        answers.clear();
    }
    // Constant, so the client's habit of holding back a second batch, checked below, cannot come
    // from this number.
    std::size_t InFlight() const override { return 0; }

    // Answers the last post.
    void Answer(long status, std::string body = "", std::string error = "") {
        // Tagged with the id of the newest post, so it has to be called after the post it answers
        // and before the next one.
        answers.push_back(HttpResponse{lastId, status, std::move(body), std::move(error)});
    }
    // Needs at least one recorded post, since back() on an empty vector is undefined.
    nlohmann::json LastBatch() const { return nlohmann::json::parse(posts.back().body); }

    std::vector<HttpRequest> posts;
    std::vector<HttpResponse> answers;
    std::uint64_t lastId = 0;
};

// Runs the client on a clock the case moves by hand. Each Make within a case opens the same outbox
// file in dir, so destroying a client and calling Make again acts as a restart of the app.
class AttributionClientTest : public ::testing::Test {
  protected:
    // The default endpoint is never contacted, as the transport is scripted. It only has to be
    // non-empty, because an empty one keeps events in the outbox.
    std::unique_ptr<AttributionClient> Make(const std::string& endpoint = "http://127.0.0.1:1/b",
                                            std::size_t capacity = 100) {
        AttributionClientOptions options;
        options.outboxPath = (dir.Path() / Outbox::kFileName).string();
        options.endpoint = endpoint;
        options.outboxCapacity = capacity;
        options.batchSize = 10;
        // Read once here, so a case that wants another interval sets it before calling Make.
        options.sendIntervalSeconds = interval;
        // Reads the member at each call, so changing now moves the client's time at once. The
        // lambda holds this, so the client must not outlive the fixture.
        options.clock = [this] { return now; };
        auto made = std::make_unique<ScriptedTransport>();
        // Ownership moves into the client below, so this pointer is usable only while that client
        // lives. A second Make points it at the new client's transport.
        transport = made.get();
        std::string error;
        auto client = AttributionClient::Create(options, std::move(made), &error);
        // An ASSERT would not compile here, because it returns without a value. A case that
        // depends on the result checks it again itself.
        EXPECT_NE(client, nullptr) << error;
        return client;
    }
    static AttributionConfig Config() {
        return AttributionConfig("apptoken0001", AttributionEnvironment::Production);
    }
    static AttributionEvent Event(const std::string& name) {
        AttributionEvent event("analytics");
        // The name travels as a callback parameter and shows up in a batch as params.event_name.
        event.AddCallbackParameter("event_name", name);
        return event;
    }
    // Keeps the order of the batch, so comparing two lists also checks the order of sending.
    static std::vector<std::string> Ids(const nlohmann::json& batch) {
        std::vector<std::string> ids;
        for (const auto& event : batch["events"]) {
            ids.push_back(event["id"]);
        }
        return ids;
    }

    testsupport::TempDir dir;
    ScriptedTransport* transport = nullptr;
    double now = 100.0;
    // At zero, waiting events go out with the next Update that has no batch outstanding and no
    // backoff to wait for.
    double interval = 0.0;
};

TEST_F(AttributionClientTest, EventsWaitInTheOutboxUntilAnEndpointIsSet) {
    auto client = Make("");
    client->Start(Config());
    client->TrackEvent(Event("level_start"));
    for (int i = 0; i < 5; ++i) {
        client->Update();
    }
    EXPECT_TRUE(transport->posts.empty());
    // Start puts a session in the outbox by itself, which is why one tracked event makes two.
    EXPECT_EQ(client->Waiting(), 2u);  // the session and the event
}

TEST_F(AttributionClientTest, ABatchCarriesTheTokensAndOnlyAcknowledgedEventsLeave) {
    auto client = Make();
    client->Start(Config());
    client->TrackEvent(Event("level_start"));
    AdRevenueRecord revenue("applovin_max_sdk");
    revenue.SetRevenue(0.01, "USD");
    client->TrackAdRevenue(revenue);
    client->Update();
    ASSERT_EQ(transport->posts.size(), 1u);
    const nlohmann::json batch = transport->LastBatch();
    EXPECT_EQ(batch["app_token"], "apptoken0001");
    EXPECT_EQ(batch["environment"], "production");
    EXPECT_EQ(batch["adid"], client->GetAdid());
    // The order is that of recording: the session from Start, the event, then the ad revenue.
    ASSERT_EQ(batch["events"].size(), 3u);
    EXPECT_EQ(batch["events"][0]["kind"], "session");
    EXPECT_EQ(batch["events"][1]["params"]["event_name"], "level_start");
    EXPECT_EQ(batch["events"][2]["kind"], "ad_revenue");
    const std::vector<std::string> ids = Ids(batch);

    // Only one batch at a time: nothing more goes until the answer.
    client->Update();
    EXPECT_EQ(transport->posts.size(), 1u);

    // Accepts the first and third and leaves out the middle one, so the client has to remove
    // events by id. Removing by count or from the front would keep the wrong one.
    transport->Answer(200, nlohmann::json{{"accepted", {ids[0], ids[2]}}}.dump());
    // One Update does both steps: it takes the answer, which brings the outbox from 3 events to 1,
    // and then sends the one that is left under its old id.
    client->Update();
    EXPECT_EQ(client->Waiting(), 1u);
    ASSERT_EQ(transport->posts.size(), 2u);
    EXPECT_EQ(Ids(transport->LastBatch()), std::vector<std::string>{ids[1]});
}

// The session goes out at 100 and "a" is tracked at the same time. "b" follows at 102, when an
// Update sends nothing. At 105 the five seconds are over and both leave together.
TEST_F(AttributionClientTest, EventsAFewSecondsApartTravelInOneBatch) {
    interval = 5.0;
    auto client = Make();
    client->Start(Config());
    client->Update();
    // A 200 without an "accepted" list acknowledges the whole batch. The session is therefore gone
    // and the later batch holds just the two events.
    transport->Answer(200, "{}");
    client->Update();
    ASSERT_EQ(transport->posts.size(), 1u);
    client->TrackEvent(Event("a"));
    now += 2.0;
    client->TrackEvent(Event("b"));
    client->Update();
    EXPECT_EQ(transport->posts.size(), 1u);
    now += 3.0;
    client->Update();
    ASSERT_EQ(transport->posts.size(), 2u);
    EXPECT_EQ(transport->LastBatch()["events"].size(), 2u);
}

// The nth wait lies between half and all of 2^(n-1) seconds: 0.5 to 1 after the first failure, 1
// to 2 after the second, 8 to 16 after the fifth.
TEST_F(AttributionClientTest, FailuresBackOffExponentiallyWithJitterAndASuccessResets) {
    auto client = Make();
    client->Start(Config());
    LogCapture log;
    for (int failure = 1; failure <= 5; ++failure) {
        client->Update();
        ASSERT_EQ(transport->posts.size(), static_cast<std::size_t>(failure));
        // Odd rounds fail without an HTTP status and even ones with a 503. Both count towards the
        // same run of failures.
        transport->Answer(failure % 2 == 0 ? 503 : 0, "", "connection refused");
        client->Update();
        const double wait = client->NextAttemptAt() - now;
        const double full = std::pow(2.0, failure - 1);  // first retry after 1 s
        EXPECT_GE(wait, full * 0.5) << failure;
        EXPECT_LE(wait, full) << failure;
        // Nothing goes before the wait is over.
        now += wait * 0.99;
        client->Update();
        EXPECT_EQ(transport->posts.size(), static_cast<std::size_t>(failure));
        now += wait * 0.02;
    }
    // Five failures in a row produce one log line, and the session is still stored.
    EXPECT_EQ(log.Count("send failed"), 1);
    EXPECT_EQ(client->Waiting(), 1u);
    client->Update();
    transport->Answer(200, "{}");
    client->Update();
    EXPECT_EQ(client->ConsecutiveFailures(), 0);
    EXPECT_EQ(client->Waiting(), 0u);
}

TEST_F(AttributionClientTest, ARefusalKeepsTheEventsAndIsReportedOnce) {
    auto client = Make();
    client->Start(Config());
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        client->Update();
        transport->Answer(401, "wrong app token");
        client->Update();
        // Jumps straight to the time of the next attempt, so each round gets a post to answer.
        now = client->NextAttemptAt();
    }
    // The report includes the status and the body of the answer. Three identical refusals log it
    // once.
    EXPECT_EQ(log.Count("the server refused a batch: status 401 wrong app token"), 1);
    EXPECT_EQ(client->Waiting(), 1u);
}

TEST_F(AttributionClientTest, AFullOutboxDropsTheOldestAndCountsThem) {
    // With room for three, the session, e0 and e1 fill the outbox. Then e2 pushes out the session
    // and e3 pushes out e0, which makes the two drops and leaves e1, e2 and e3.
    auto client = Make("", 3);
    client->Start(Config());
    LogCapture log;
    for (int i = 0; i < 4; ++i) {
        client->TrackEvent(Event("e" + std::to_string(i)));
    }
    EXPECT_EQ(client->Waiting(), 3u);
    EXPECT_EQ(client->Dropped(), 2);
    EXPECT_EQ(log.Count("the outbox is full"), 2);
    // Closes the outbox before Make opens the same file again.
    client.reset();
    auto reopened = Make("http://127.0.0.1:1/b", 3);
    reopened->Start(Config());  // its session pushes out one more
    reopened->Update();
    std::vector<std::string> names;
    const nlohmann::json batch = transport->LastBatch();
    for (const auto& event : batch["events"]) {
        // The session has no event_name and shows up as "-". The defaults keep an absent key from
        // throwing.
        names.push_back(event.value("params", nlohmann::json::object()).value("event_name", "-"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"e2", "e3", "-"}));
    // The new client dropped only e1 itself, so the earlier 2 must have been stored with the
    // outbox.
    EXPECT_EQ(reopened->Dropped(), 3);
}

TEST_F(AttributionClientTest, TheDeviceIdIsMadeOnceAndEventsSurviveARestartWithTheirIds) {
    std::string adid;
    std::vector<std::string> firstIds;
    {
        auto client = Make();
        client->Start(Config());
        adid = client->GetAdid();
        EXPECT_EQ(adid.size(), 32u);
        client->TrackEvent(Event("level_end"));
        client->Update();
        firstIds = Ids(transport->LastBatch());
        // Only the first session on a device is marked as an install. The one after the restart,
        // checked at the end, is not.
        EXPECT_EQ(transport->LastBatch()["events"][0]["install"], true);
        // Killed before the answer arrives.
    }
    auto client = Make();
    client->Start(Config());
    EXPECT_EQ(client->GetAdid(), adid);
    client->Update();
    // Two stored events come first and the new session last. The ids match those sent before the
    // restart, so they are kept with the events and not made anew for each send.
    const std::vector<std::string> resent = Ids(transport->LastBatch());
    ASSERT_EQ(resent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(resent.begin(), resent.begin() + 2), firstIds);
    EXPECT_EQ(transport->LastBatch()["events"][2]["install"], false);
}

TEST_F(AttributionClientTest, EventsBeforeStartFollowTheSessionAndThoseWithoutATokenAreDropped) {
    auto client = Make();
    client->TrackEvent(Event("early"));
    // An event tracked before Start is held outside the outbox. Start stores its session first and
    // then this event, so the session leads the batch.
    EXPECT_EQ(client->Waiting(), 0u);
    client->Start(Config());
    client->TrackEvent(AttributionEvent(""));
    // The event with the empty token adds nothing: the two are the session and "early".
    EXPECT_EQ(client->Waiting(), 2u);
    client->Update();
    const nlohmann::json batch = transport->LastBatch();
    ASSERT_EQ(batch["events"].size(), 2u);
    EXPECT_EQ(batch["events"][0]["kind"], "session");
    EXPECT_EQ(batch["events"][1]["params"]["event_name"], "early");
}

TEST_F(AttributionClientTest, TheAttributionIsDeliveredFromUpdateOnlyWhenItChanges) {
    auto client = Make();
    AttributionConfig config = Config();
    std::vector<AttributionRecord> heard;
    config.SetAttributionChangedDelegate([&](const AttributionRecord& r) { heard.push_back(r); },
                                         "Attribution");
    client->Start(config);
    const nlohmann::json attribution = {
        {"adid", "a1"}, {"network", "Organic"}, {"tracker_token", "t"}, {"cost_amount", 0.5}};
    // Both rounds bring the same attribution, so the second finds no change and the delegate stays
    // quiet. A new event each time gives the client something to post and so an answer to receive.
    for (int i = 0; i < 2; ++i) {
        client->TrackEvent(Event("x"));
        client->Update();
        transport->Answer(200, nlohmann::json{{"attribution", attribution}}.dump());
        client->Update();
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].network, "Organic");
    EXPECT_EQ(heard[0].trackerToken, "t");
    ASSERT_TRUE(heard[0].costAmount.has_value());
    EXPECT_DOUBLE_EQ(*heard[0].costAmount, 0.5);
}

TEST_F(AttributionClientTest, AnUnreadableOutboxIsMovedAsideAndAFreshOneOpens) {
    // Has to be in place before Make, since the outbox is opened while the client is created.
    dir.Write(Outbox::kFileName, std::string(4096, 'x'));
    LogCapture log;
    auto client = Make("");
    ASSERT_NE(client, nullptr);
    client->Start(Config());
    // The single event is the session just recorded by Start, so the replacement outbox began
    // empty and works.
    EXPECT_EQ(client->Waiting(), 1u);
    EXPECT_TRUE(log.Contains("was unreadable"));
    EXPECT_TRUE(
        std::filesystem::exists(dir.Path() / (std::string(Outbox::kFileName) + ".corrupt")));
}

}  // namespace
