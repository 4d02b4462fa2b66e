// The self-starting wrapper and the two launchers: one start whatever calls first, the fixed
// tokens in order, and a launcher that places its template only when none is in the scene.
#include "services/analytics/ScalabilityAdWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/AdKeys.h"
#include "services/analytics/CpiTestKit.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Plovex::AdKeys;
using Plovex::ScalabilityAdWrapper;

namespace {

// Gives each event a token of its own, so the list from Tokens() shows which events were sent and
// in what order.
class TokenKeys : public AdKeys {
  public:
    std::optional<std::string> AttributionSessionStartEventToken() const override {
        return "session";
    }
    std::optional<std::string> AttributionLevelStartEventToken() const override { return "lstart"; }
    std::optional<std::string> AttributionLevelEndEventToken() const override { return "lend"; }
    std::optional<std::string> AttributionLevelLoopEventToken() const override { return "lloop"; }
    std::optional<std::string> AttributionEngagementEventToken() const override { return "engage"; }
};

class ScalabilityAdWrapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        AdKeys::ClearDerived();
        AdKeys::RegisterDerived("TokenKeys", [] { return std::make_unique<TokenKeys>(); });
        auto recording = std::make_unique<RecordingAttributionSdk>();
        // Taken before the move empties `recording`; the current-SDK slot owns the object from
        // then on, and the tests only read its lists through this pointer.
        sdk = recording.get();
        IAttributionSdk::SetCurrent(std::move(recording));
    }
    void TearDown() override { AdKeys::ClearDerived(); }
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens;
        for (const AttributionEvent& event : sdk->events) {
            tokens.push_back(event.token);
        }
        return tokens;
    }

    Scene scene;
    RecordingAttributionSdk* sdk = nullptr;
};

TEST_F(ScalabilityAdWrapperTest, TheFirstCallStartsTheSdkOnceAndTokensFollowInOrder) {
    GameObject* object = scene.CreateObject("Wrapper");
    // Inactive while the component is added, so the wrapper first becomes active on a complete
    // object.
    object->SetActive(false);
    auto* wrapper = object->AddComponent<ScalabilityAdWrapper>();
    object->SetActive(true);
    wrapper->OnLevelEnd(true);  // before its first frame
    // The level end had to start the SDK itself, without waiting for a frame. The frame and the
    // level start that follow must find it started and leave the count of starts at one.
    EXPECT_EQ(wrapper->CurrentState(), ScalabilityAdWrapper::State::SdkInitialized);
    scene.RunFrame(0.02f);
    wrapper->OnLevelStart();
    EXPECT_EQ(sdk->starts.size(), 1u);
    // The SDK is given the name of the wrapper's own object as the receiver of its callbacks, so
    // renaming the object changes this value.
    EXPECT_EQ(sdk->starts[0].callbackReceiver, "Wrapper");
    // `session` leads because the start happens inside OnLevelEnd before its own events go out.
    // That call, made with true, accounts for both `lend` and `lloop`, and `lstart` comes from the
    // later call.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"session", "lend", "lloop", "lstart"}));
}

TEST_F(ScalabilityAdWrapperTest, TheEngagementTokenComesEachIntervalOfFrames) {
    auto* wrapper = scene.CreateObject("Wrapper")->AddComponent<ScalabilityAdWrapper>();
    (void)wrapper;
    // 0.02 s frames: the 30 s interval is reached on the 1500th.
    for (int frame = 0; frame < 1499; ++frame) {
        scene.RunFrame(0.02f);
    }
    // After 1499 frames the time is 29.98 s, just short of the interval, so only the session token
    // has been sent.
    EXPECT_EQ(Tokens(), std::vector<std::string>{"session"});
    scene.RunFrame(0.02f);
    // Sums of 0.02 in floating point reach 30 only approximately, so one frame more is run before
    // the check. The interval is then surely passed, and the token must still have been sent just
    // once.
    scene.RunFrame(0.02f);
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"session", "engage"}));
}

TEST_F(ScalabilityAdWrapperTest, LaunchersPlaceTheirTemplatesOnlyWhenNoneIsThere) {
    // The launchers place real templates, so the asset root has to point at the source tree's
    // assets before any frame runs.
    AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
    testsupport::TempDir dir;
    std::string error;
    // The kit keeps its level record in the current store, so one is opened before a launcher can
    // place a kit.
    KeyValueStore::SetCurrent(KeyValueStore::Open(dir.Path().string(), &error));
    scene.CreateObject("KitLauncher")->AddComponent<Plovex::HyperCasual::CpiTestKitLauncher>();
    // A second launcher of the same kind in the same scene: whichever runs later must find the kit
    // already placed and add none, so the count below stays at one.
    scene.CreateObject("KitLauncher2")->AddComponent<Plovex::HyperCasual::CpiTestKitLauncher>();
    scene.CreateObject("WrapperLauncher")->AddComponent<Plovex::ScalabilityAdWrapperLauncher>();
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    EXPECT_EQ(scene.FindObjectsOfType<Plovex::HyperCasual::CpiTestKit>(true).size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<ScalabilityAdWrapper>(true).size(), 1u);
}

}  // namespace
