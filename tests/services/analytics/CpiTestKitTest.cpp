// The test kit in a scene over a real store: the session events of a first and a later run,
// the level record it keeps, the order when a level ends before the first frame, the play time
// it adds up, and a kit without its wrapper.
#include "services/analytics/CpiTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/JsonUtility.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/AdKeys.h"
#include "services/analytics/RegisterAnalytics.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Plovex::HyperCasual::Analytics;
using Plovex::HyperCasual::AttributionWrapper;
using Plovex::HyperCasual::CpiTestKit;

namespace {

// Overrides nothing, so whatever the kit asks of its keys gets the base class's own answer.
class EmptyKeys : public Plovex::AdKeys {};

// The kit's `attribution` field is a reference by object name and component type, so the second
// child's name and the `ref` value must change together. BuildKit finds the first child by its
// name, Kit.
const nlohmann::json kKitWithWrapper = nlohmann::json::parse(R"({
  "name": "CpiKit",
  "children": [
    {"name": "Kit", "components": [{"type": "CpiTestKit",
      "attribution": {"ref": "Attribution", "component": "AttributionWrapper"}}]},
    {"name": "Attribution", "components": [{"type": "AttributionWrapper"}]}
  ]})");

// The same tree with neither the wrapper object nor the `attribution` field, so the kit starts
// with that reference unset.
const nlohmann::json kKitAlone = nlohmann::json::parse(R"({
  "name": "CpiKit", "children": [{"name": "Kit", "components": [{"type": "CpiTestKit"}]}]})");

// Reads the queue without draining it, and keeps its order. Tests compare the whole list, so an
// extra, missing or misplaced event fails them.
std::vector<std::string> Names(const Analytics& analytics) {
    std::vector<std::string> names;
    for (const Analytics::Event& event : analytics.Queue()) {
        names.push_back(AttributionWrapper::EventName(event));
    }
    return names;
}

class CpiTestKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAnalyticsServiceComponents();
        // A key set with no keys, so that only the kit's own faults are logged.
        Plovex::AdKeys::ClearDerived();
        Plovex::AdKeys::RegisterDerived("EmptyKeys", [] { return std::make_unique<EmptyKeys>(); });
        // The store lies in the fixture's own temporary folder. The test framework builds a new
        // fixture for each test, so each one begins without a record unless it writes one itself.
        OpenStore();
        auto recording = std::make_unique<RecordingAttributionSdk>();
        // The raw pointer is taken before the move, because `recording` is null afterwards. The
        // current-SDK slot then owns the object, and `sdk` only looks at it.
        sdk = recording.get();
        IAttributionSdk::SetCurrent(std::move(recording));
    }
    void OpenStore() {
        std::string error;
        KeyValueStore::SetCurrent(KeyValueStore::Open(dir.Path().string(), &error));
        ASSERT_NE(KeyValueStore::Current(), nullptr) << error;
    }
    // Builds the objects but runs no frame, so a test decides whether a frame or a direct call
    // reaches the kit first. The scene owns the kit, and the returned pointer must not be used
    // after the scene ends.
    CpiTestKit* BuildKit(Scene& scene, const nlohmann::json& node = kKitWithWrapper) {
        GameObject* root = Templates::Build(scene, node, "Test/CpiKit.json", nullptr);
        return root->GetTransform().Find("Kit")->GetGameObject().GetComponent<CpiTestKit>();
    }
    // Parses the record from the store instead of asking the kit for it, so a passing check shows
    // that the value was really written and not just changed in memory. A missing or unreadable
    // record fails the test here.
    CpiTestKit::SaveData Stored() {
        CpiTestKit::SaveData data;
        EXPECT_TRUE(JsonUtility::FromJson(
            KeyValueStore::Current()->GetString(CpiTestKit::saveDataStorageKey), data));
        return data;
    }

    // The registered key set outlives the fixture, so it is cleared here as well as in SetUp;
    // otherwise it would carry over into the next test.
    void TearDown() override { Plovex::AdKeys::ClearDerived(); }

    testsupport::TempDir dir;
    RecordingAttributionSdk* sdk = nullptr;
};

TEST_F(CpiTestKitTest, AFirstRunOpensThenStartsASessionAndALaterRunOnlyStartsOne) {
    {
        // The inner scope ends the first run: its scene and kit are destroyed before the second
        // scene is built, while the store stays open and carries the record across.
        Scene scene;
        CpiTestKit* kit = BuildKit(scene);
        scene.RunFrame(0.02f);
        ASSERT_NE(kit->Facade(), nullptr);
        EXPECT_EQ(Names(*kit->Facade()),
                  (std::vector<std::string>{"pv_first_open", "pv_session_start"}));
        // The version is the first parameter of the first event. `at` throws if the event has no
        // parameters, so the test fails instead of reading past the end.
        const Analytics::Param& version = kit->Facade()->Queue().front().Parameters.at(0);
        EXPECT_EQ(version.CustomName, "version");
        EXPECT_FALSE(version.StringValue.empty());
        kit->OnLevelStart();  // the record is written at a level start
    }
    // The second kit finds the record written by OnLevelStart above, and that is what keeps
    // `pv_first_open` out of its queue.
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    scene.RunFrame(0.02f);
    EXPECT_EQ(Names(*kit->Facade()), (std::vector<std::string>{"pv_session_start"}));
}

TEST_F(CpiTestKitTest, LevelEndsCountFromZeroAndTheCountIsStored) {
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    scene.RunFrame(0.02f);
    for (int i = 0; i < 3; ++i) {
        kit->OnLevelEnd();
    }
    std::vector<std::int64_t> indices;
    // The session events share this queue, so the loop filters by type before it reads the
    // parameters by position.
    for (const Analytics::Event& event : kit->Facade()->Queue()) {
        if (event.Type == Analytics::EventType::LevelEnd) {
            EXPECT_EQ(event.Parameters.at(0).CustomName, "level_index");
            EXPECT_EQ(event.Parameters.at(1).CustomName, "total_play_time");
            indices.push_back(event.Parameters.at(0).IntValue);
        }
    }
    // Each event carries the count as it was before that end: the three calls send 0, 1 and 2, and
    // the stored number is then 3, the index of the next level.
    EXPECT_EQ(indices, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(Stored().levelIndex, 3);
}

TEST_F(CpiTestKitTest, ALevelEndBeforeTheFirstFrameStartsTheKitFirst) {
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    // No frame has run, so this call has to bring the kit to Ready by itself. The opening events
    // must be queued ahead of `level_end`, or the level would be reported outside a session.
    kit->OnLevelEnd(true);
    EXPECT_EQ(kit->CurrentState(), CpiTestKit::State::Ready);
    EXPECT_EQ(Names(*kit->Facade()),
              (std::vector<std::string>{"pv_first_open", "pv_session_start", "level_end"}));
    ASSERT_EQ(sdk->starts.size(), 1u);
    scene.RunFrame(0.02f);  // the first frame starts nothing again
    EXPECT_EQ(sdk->starts.size(), 1u);
}

TEST_F(CpiTestKitTest, AnUnreadableRecordIsLoggedAndCountsAsAFirstOpen) {
    // The broken text goes in before the kit is built, so it is what the kit finds when it starts
    // on the first frame.
    KeyValueStore::Current()->SetString(CpiTestKit::saveDataStorageKey, "{not json");
    LogCapture log;
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    scene.RunFrame(0.02f);
    // Exactly one error is expected, and the kit carries on with a default record: the level index
    // is 0 and the run is reported like a first one.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_EQ(Names(*kit->Facade()).front(), "pv_first_open");
    EXPECT_EQ(kit->Record().levelIndex, 0);
}

TEST_F(CpiTestKitTest, AKitWithoutItsWrapperSaysSoOnceAndStillKeepsItsRecord) {
    LogCapture log;
    Scene scene;
    CpiTestKit* kit = BuildKit(scene, kKitAlone);
    scene.RunFrame(0.02f);
    kit->OnLevelStart();
    kit->OnLevelEnd();
    // Another frame after the two level calls gives the kit further chances to repeat its
    // complaint; the counts below allow one in total.
    scene.RunFrame(0.02f);
    EXPECT_EQ(log.Count("has no attribution wrapper"), 1);
    // Together with the count above, this shows that the wrapper message is the only error, so the
    // level calls log none of their own.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    // The single level end moves the stored index from 0 to 1 although there is nothing to send
    // the event through.
    EXPECT_EQ(Stored().levelIndex, 1);
    EXPECT_TRUE(sdk->starts.empty());
}

TEST_F(CpiTestKitTest, PlayTimeAddsUnscaledFramesButNotWhilePaused) {
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    // The very first frame counts too: two frames of 0.25 s must give 0.5 s, not 0.25 s.
    scene.RunFrame(0.25f);
    scene.RunFrame(0.25f);
    const double afterTwo = kit->Record().totalPlayTime;
    EXPECT_NEAR(afterTwo, 0.5, 1e-6);
    kit->OnApplicationPause(true);
    // This frame falls inside the pause and must add nothing. With the one after it the total is
    // 0.5 + 0.25 = 0.75 s; a kit that ignored the pause would reach 1.0 s.
    scene.RunFrame(0.25f);
    kit->OnApplicationPause(false);
    scene.RunFrame(0.25f);
    EXPECT_NEAR(kit->Record().totalPlayTime, 0.75, 1e-6);
    // A level start both sends the total, as the event's second parameter, and writes the record,
    // so the queue and the store must show the same 0.75 s.
    kit->OnLevelStart();
    const Analytics::Event& start = kit->Facade()->Queue().back();
    EXPECT_NEAR(start.Parameters.at(1).FloatValue, 0.75, 1e-6);
    EXPECT_NEAR(Stored().totalPlayTime, 0.75, 1e-6);
}

TEST_F(CpiTestKitTest, ReleasedServicesGoToTheCallerAndTheKitOnlyCountsLevels) {
    Scene scene;
    CpiTestKit* kit = BuildKit(scene);
    std::unique_ptr<Analytics> analytics;
    Ref<AttributionWrapper> wrapper;
    // Both arguments are filled by the call. The analytics object arrives in a `unique_ptr`, so
    // the caller owns it from here on and the kit's own facade is null. No frame has run before
    // the call, so it must also work on a kit that has not started.
    kit->ReleaseInnerServices(analytics, wrapper);
    ASSERT_NE(analytics, nullptr);
    EXPECT_NE(wrapper.Get(), nullptr);
    EXPECT_EQ(kit->Facade(), nullptr);
    EXPECT_EQ(kit->CurrentState(), CpiTestKit::State::Released);
    // The size is taken after the release and the SDK's events are cleared, so whatever the
    // release itself queued or sent does not count against the level end below.
    const std::size_t queued = analytics->Queue().size();
    sdk->events.clear();
    kit->OnLevelEnd();
    EXPECT_EQ(analytics->Queue().size(), queued);
    EXPECT_TRUE(sdk->events.empty());
    // Only the reporting has left the kit: the level end is still counted and written to the
    // store.
    EXPECT_EQ(Stored().levelIndex, 1);
}

}  // namespace
