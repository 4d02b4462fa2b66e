// The analytics facade and the attribution wrapper against the recording SDK: what queues, when
// it leaves, how an event becomes the SDK's generic event, and the wrapper's fixed tokens.
#include "services/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/analytics/AdKeys.h"
#include "services/analytics/AttributionWrapper.h"

using namespace platform;
using Plovex::AdKeys;
using Plovex::HyperCasual::Analytics;
using Plovex::HyperCasual::AttributionWrapper;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Gives each token its own distinct text, so a recorded event shows which key it was sent with.
class TestKeys : public AdKeys {
  public:
    std::optional<std::string> AttributionAppToken() const override { return "apptoken0001"; }
    std::optional<std::string> AttributionGenericEventToken() const override { return "gen"; }
    std::optional<std::string> AttributionEngagementEventToken() const override { return "engage"; }
    std::optional<std::string> AttributionLevelStartEventToken() const override { return "lstart"; }
    std::optional<std::string> AttributionLevelEndEventToken() const override { return "lend"; }
    std::optional<std::string> AttributionLevelLoopEventToken() const override { return "lloop"; }
    std::optional<std::string> AttributionSessionStartEventToken() const override {
        return "session";
    }
};

// Records what the facade sends. The two flags act differently: while initializing is true the
// queue is held back, whereas a backend with ready false is skipped and the queue still drains.
class FakeBackend : public Analytics::IAnalyticsBackend {
  public:
    bool Initializing() const override { return initializing; }
    bool Ready() const override { return ready; }
    void SendEvent(const Analytics::Event& data) override {
        // Uses the wrapper's own naming, so this list can be compared directly with the names the
        // SDK recorded.
        names.push_back(AttributionWrapper::EventName(data));
    }
    void SendUserProperty(const Analytics::UserProperty& data) override {
        properties.push_back(data.Pairs);
    }
    bool initializing = false;
    bool ready = true;
    std::vector<std::string> names;
    std::vector<Pairs> properties;
};

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The set of key classes is static and outlives a test, so it is emptied before TestKeys
        // is added and again in TearDown.
        AdKeys::ClearDerived();
        AdKeys::RegisterDerived("TestKeys", [] { return std::make_unique<TestKeys>(); });
        auto recording = std::make_unique<RecordingAttributionSdk>("device-1");
        // The raw pointer is taken before ownership moves to IAttributionSdk. It stays usable as
        // long as this SDK remains the current one.
        sdk = recording.get();
        IAttributionSdk::SetCurrent(std::move(recording));
        // The object's name matters: the start test expects it as the SDK's callback receiver.
        wrapper = scene.CreateObject("Attribution")->AddComponent<AttributionWrapper>();
    }
    void TearDown() override { AdKeys::ClearDerived(); }

    // Reduces the recorded events to one list of names. A generic event carries its name as the
    // first callback parameter, so "x" sent with the token "gen" is listed as "x"; a fixed-token
    // event has no parameters and is listed by its token, such as "lstart".
    std::vector<std::string> TrackedNames() const {
        std::vector<std::string> names;
        for (const AttributionEvent& event : sdk->events) {
            names.push_back(event.callbackParameters.empty() ? event.token
                                                             : event.callbackParameters[0].second);
        }
        return names;
    }

    Scene scene;
    RecordingAttributionSdk* sdk = nullptr;
    AttributionWrapper* wrapper = nullptr;
};

TEST_F(AnalyticsTest, EventsWaitForABackendThatIsNotInitialisingThenLeaveInOrder) {
    Analytics analytics(wrapper);
    wrapper->ManualStart();
    // ManualStart has already sent the session token; dropping it leaves the events that come from
    // the queue.
    sdk->events.clear();
    analytics.Initialize(true);
    analytics.AddEvent(Analytics::EventType::LevelStart, {});
    analytics.AddErrorEvent("boom");
    analytics.ManualUpdate();
    // Initialize(true) queued two events itself, the first open and the session start, ahead of
    // the two added here.
    EXPECT_EQ(analytics.Queue().size(), 4u);
    EXPECT_TRUE(sdk->events.empty());

    FakeBackend backend;
    backend.initializing = true;
    analytics.SetAnalyticsBackend(&backend);
    analytics.ManualUpdate();
    // Having a backend is not enough: while it is still initialising, the wrapper's copy waits
    // too, so both receivers get the same order.
    EXPECT_TRUE(sdk->events.empty());

    backend.initializing = false;
    analytics.ManualUpdate();
    const std::vector<std::string> expected{"pv_first_open", "pv_session_start", "level_start",
                                            "pv_error"};
    EXPECT_EQ(backend.names, expected);
    // level_start goes through the queue as a generic event here; the separate "lstart" token is
    // sent by OnLevelStart.
    EXPECT_EQ(TrackedNames(), expected);
    EXPECT_TRUE(analytics.Queue().empty());
}

TEST_F(AnalyticsTest, ABackendThatIsNotReadyIsPassedOverButTheWrapperStillHearsAll) {
    Analytics analytics(wrapper);
    FakeBackend backend;
    backend.ready = false;
    analytics.SetAnalyticsBackend(&backend);
    analytics.AddEvent("x", {});
    // No ManualUpdate is needed: with a backend that is not initialising, AddEvent sends at once.
    EXPECT_TRUE(backend.names.empty());
    EXPECT_EQ(TrackedNames(), std::vector<std::string>{"x"});
}

TEST_F(AnalyticsTest, OnlyTheLastUserPropertiesSetBeforeSendingGoOutAndOnlyOnce) {
    Analytics analytics(wrapper);
    analytics.SetUserProperty({{"a", "1"}});
    // Replaces the first set instead of merging with it, so "a" must not show up anywhere below.
    analytics.SetUserProperty({{"b", "2"}});
    FakeBackend backend;
    analytics.SetAnalyticsBackend(&backend);
    analytics.ManualUpdate();
    analytics.SetUserProperty({{"c", "3"}});
    // Properties have gone out once by now, so this update must not send "c".
    analytics.ManualUpdate();
    ASSERT_EQ(backend.properties.size(), 1u);
    EXPECT_EQ(backend.properties[0], (Pairs{{"b", "2"}}));
    // ManualStart was not called, so there is no session event to clear, and the single event is
    // the properties.
    ASSERT_EQ(sdk->events.size(), 1u);
    // Properties reach the SDK as a generic event with a reserved name, followed by the device id
    // given to the recording SDK and then the pairs.
    EXPECT_EQ(sdk->events[0].callbackParameters,
              (Pairs{{"event_name", "user_properties"}, {"adid", "device-1"}, {"b", "2"}}));
}

TEST_F(AnalyticsTest, RevenueIsQueuedAndReportedAtOnce) {
    Analytics analytics(wrapper);
    analytics.AddRevenueEvent("shop", 0.25, "net", "unit-1", "maxp");
    // The event waits because there is no backend, yet the SDK already has its revenue record.
    // Revenue reporting does not depend on the queue.
    EXPECT_EQ(analytics.Queue().size(), 1u);
    ASSERT_EQ(sdk->revenues.size(), 1u);
    const AdRevenueRecord& record = sdk->revenues[0];
    // Source and currency are not arguments of AddRevenueEvent; they are fixed on the way to the
    // SDK.
    EXPECT_EQ(record.source, "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(record.revenue, 0.25);
    EXPECT_EQ(record.currency, "USD");
    EXPECT_EQ(record.network, "net");
    EXPECT_EQ(record.adUnit, "unit-1");
    EXPECT_EQ(record.placement, "maxp");
}

TEST(AnalyticsCut, StringsAreCutTo99CodeUnitsWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const std::string eAcute = "\xC3\xA9";         // one unit, two bytes
    // Length is counted in UTF-16 units although the text is UTF-8. With 98 letters and an emoji
    // the total is 100, and cutting at 99 would halve the pair, so the emoji goes entirely. With
    // 97 letters it ends exactly at 99 and stays. For the two-byte character, 99 units are 198
    // bytes, which a cut by bytes would get wrong.
    const std::vector<Case> cases{
        {"150 ascii", std::string(150, 'a'), std::string(99, 'a')},
        {"exactly 99", std::string(99, 'b'), std::string(99, 'b')},
        {"short", "abc", "abc"},
        {"pair across the cut", std::string(98, 'a') + emoji, std::string(98, 'a')},
        {"pair inside", std::string(97, 'a') + emoji + "zz", std::string(97, 'a') + emoji},
        {"two-byte characters",
         [&] {
             std::string s;
             for (int i = 0; i < 120; ++i)
                 s += eAcute;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 99; ++i)
                 s += eAcute;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Analytics::Param("k", c.text).StringValue, c.expected) << c.name;
    }
    // The cast selects the string constructor. A null text must become an empty string in both
    // forms, by custom name and by parameter kind.
    EXPECT_EQ(Analytics::Param("k", static_cast<const char*>(nullptr)).StringValue, "");
    EXPECT_EQ(Analytics::Param(Analytics::ParamType::LevelName, static_cast<const char*>(nullptr))
                  .StringValue,
              "");
}

TEST(AnalyticsParam, EachConstructorSetsOneValueAndItsKind) {
    // The explicit 64-bit type picks the integer constructor; the value of the other kind stays at
    // zero.
    const Analytics::Param i(Analytics::ParamType::Index, std::int64_t{7});
    EXPECT_EQ(i.Type, Analytics::ParamType::Index);
    EXPECT_EQ(i.ValueType, Analytics::ValueType::Int);
    EXPECT_FALSE(i.CustomName.has_value());
    EXPECT_EQ(i.IntValue, 7);
    EXPECT_EQ(i.FloatValue, 0.0);
    const Analytics::Param f("ratio", 0.5);
    // Passing a string as the key is what makes a parameter Custom and fills CustomName.
    EXPECT_EQ(f.Type, Analytics::ParamType::Custom);
    EXPECT_EQ(f.ValueType, Analytics::ValueType::Float);
    EXPECT_EQ(f.CustomName, "ratio");
    EXPECT_EQ(f.IntValue, 0);
}

TEST_F(AnalyticsTest, ACustomEventBecomesOneGenericEventWithItsParameters) {
    wrapper->ManualStart();
    sdk->events.clear();
    // The third parameter has an empty name and is left out of the result, while the others keep
    // their order.
    wrapper->SendEvent(Analytics::Event(
        "x", {Analytics::Param("score", std::int64_t{42}), Analytics::Param("ratio", 0.5),
              Analytics::Param("", std::int64_t{1}), Analytics::Param("name", "n")}));
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].token, "gen");
    // Values are sent as text. Floats are written with a fixed number of decimals, so 0.5 keeps
    // its trailing zeros.
    EXPECT_EQ(sdk->events[0].callbackParameters, (Pairs{{"event_name", "x"},
                                                        {"adid", "device-1"},
                                                        {"score", "42"},
                                                        {"ratio", "0.500000000000000000"},
                                                        {"name", "n"}}));
}

TEST_F(AnalyticsTest, EventAndParameterKindsMapToTheirNames) {
    struct Case {
        Analytics::Event event;
        Pairs expected;
    };
    // The last case casts a number that has no event name. It is still sent, with an empty name,
    // instead of being dropped.
    const std::vector<Case> cases{
        {Analytics::Event(Analytics::EventType::LevelStart,
                          {Analytics::Param(Analytics::ParamType::LevelName, "L1")}),
         {{"event_name", "level_start"}, {"adid", "device-1"}, {"level_name", "L1"}}},
        {Analytics::Event(Analytics::EventType::LevelEnd,
                          {Analytics::Param(Analytics::ParamType::Index, std::int64_t{-3})}),
         {{"event_name", "level_end"}, {"adid", "device-1"}, {"index", "-3"}}},
        {Analytics::Event(Analytics::EventType::AppOpen, {}),
         {{"event_name", "app_open"}, {"adid", "device-1"}}},
        {Analytics::Event(static_cast<Analytics::EventType>(9), {}),
         {{"event_name", ""}, {"adid", "device-1"}}},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the size check and events[0] refer to the event just sent.
        sdk->events.clear();
        wrapper->SendEvent(c.event);
        ASSERT_EQ(sdk->events.size(), 1u);
        EXPECT_EQ(sdk->events[0].callbackParameters, c.expected);
    }
}

TEST_F(AnalyticsTest, StartUsesTheAppTokenInProductionAndSendsTheSessionToken) {
    wrapper->ManualStart();
    ASSERT_EQ(sdk->starts.size(), 1u);
    EXPECT_EQ(sdk->starts[0].appToken, "apptoken0001");
    EXPECT_EQ(sdk->starts[0].environment, AttributionEnvironment::Production);
    EXPECT_TRUE(sdk->starts[0].costDataInAttribution);
    EXPECT_EQ(sdk->starts[0].callbackReceiver, "Attribution");
    // Starting the wrapper also sends the session token by itself, which is why other tests clear
    // the events after ManualStart.
    EXPECT_EQ(TrackedNames(), std::vector<std::string>{"session"});
}

TEST_F(AnalyticsTest, LevelEndWithALoopSendsBothTokensEndFirst) {
    wrapper->ManualStart();
    sdk->events.clear();
    wrapper->OnLevelStart();
    wrapper->OnLevelEnd(false);
    wrapper->OnLevelEnd(true);
    // The first end, without a loop, adds one "lend"; the second adds "lend" and then "lloop".
    EXPECT_EQ(TrackedNames(), (std::vector<std::string>{"lstart", "lend", "lend", "lloop"}));
}

TEST_F(AnalyticsTest, EngagementTokenEveryIntervalOnePerFrameAtMost) {
    wrapper->ManualStart();
    sdk->events.clear();
    std::vector<int> sentAt;
    // Allows a full second per frame, so that 60 frames stand for a minute.
    Time::SetMaximumDeltaTime(1.0f);
    for (int frame = 1; frame <= 60; ++frame) {
        Time::BeginFrame(1.0f);
        // Comparing counts around the update shows which frames sent something, but not how many
        // events each one sent.
        const std::size_t before = sdk->events.size();
        wrapper->ManualUpdate();
        if (sdk->events.size() > before) {
            sentAt.push_back(frame);
        }
    }
    // With one-second steps, sending on frames 30 and 60 means an interval of 30 seconds.
    EXPECT_EQ(sentAt, (std::vector<int>{30, 60}));
    // Two events over two sending frames confirm that neither frame sent more than one.
    EXPECT_EQ(TrackedNames(), (std::vector<std::string>{"engage", "engage"}));
}

TEST_F(AnalyticsTest, EmptyTokensAreSkippedAndAMissingKeySetIsLogged) {
    // SetUp has already created the wrapper, so the keys must be removed before ManualStart for it
    // to find none.
    AdKeys::ClearDerived();
    LogCapture log;
    wrapper->ManualStart();
    wrapper->OnLevelEnd(true);
    // Neither the session token nor the end and loop tokens are sent when they are empty.
    EXPECT_TRUE(sdk->events.empty());
    ASSERT_EQ(sdk->starts.size(), 1u);
    // The SDK is started all the same, with an empty app token; the missing key class shows up in
    // the log.
    EXPECT_EQ(sdk->starts[0].appToken, "");
    EXPECT_TRUE(log.Contains("AdKeys の派生クラスが見当たりません。"));
}

TEST_F(AnalyticsTest, TheAttributionReportIsKeptAndLoggedInItsTextForm) {
    wrapper->ManualStart();
    EXPECT_FALSE(wrapper->Attribution().has_value());
    AttributionRecord record;
    record.adid = "id9";
    record.network = "Organic";
    record.costAmount = 1.5;
    sdk->ReportAttribution(record);
    // Opened after ReportAttribution and before Update, because the report is delivered and logged
    // during Update.
    LogCapture log;
    sdk->Update();
    ASSERT_TRUE(wrapper->Attribution().has_value());
    EXPECT_EQ(wrapper->Attribution()->Network, "Organic");
    // Fields the record leaves unset still get a line, with nothing after the colon.
    EXPECT_TRUE(log.Contains("[AttributeionInfo]\n\tAdId: id9\n\tNetwork: Organic\n\tAdGroup: \n"));
    EXPECT_TRUE(log.Contains("\tCostAmount: 1.5\n\tCostCurrency: \n"));
}

}  // namespace
