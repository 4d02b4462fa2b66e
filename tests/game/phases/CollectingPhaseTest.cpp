/*
 * Runs the collecting phase in a small stage built from JSON, from entry through countdown, camera
 * pull-back and drag hint to its end by time. Setup is split in two: SetUp writes the asset files,
 * and each stage test calls Build itself, so it can first replace the settings or install a
 * scripted finger. Build ends by initializing the manager, which enters the phase, and Tick then
 * drives input, scene and manager together. The countdown text is also tested alone, as a function
 * that needs no stage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/flow/UIManager.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "game/phases/PhaseManager.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/camera/CameraStages.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Game::PhaseControllerCollecting;

namespace {

// A stage with the collecting phase as its only phase, the game's hole under a player, an
// obstacle root and a UI with a countdown label.
constexpr const char* kStage = R"({"name": "Stage", "children": [
  {"name": "Phases", "components": [{"type": "PhaseManager"}], "children": [
    {"name": "Collecting", "components": [{"type": "PhaseControllerCollecting",
      "_collectingPhaseSettings": {"asset": "Settings/TestCollectingPhaseSettings"}}]}]},
  {"name": "Player", "components": [{"type": "PlayerController",
    "_holeController": {"ref": "Player/Hole", "component": "HoleController"},
    "_failedTriggerBoundsEventHandlersBroadcast":
        {"ref": "Player/FailedBounds", "component": "CollisionEventHandlersBroadcast"},
    "_playerSettings": {"asset": "Settings/TestPlayerSettings"},
    "_hitParticleControllerTemplate": "Prefabs/Effects/HitParticles",
    "_gettingNumberBubbleTooltipTemplate": "Prefabs/Popups/NumberPopup",
    "_levelUpBubbleTooltipTemplate": "Prefabs/Popups/LevelUpPopup"}],
   "children": [
    {"name": "Hole", "template": "Prefabs/Hole"},
    {"name": "FailedBounds", "components": [{"type": "BoxCollider", "_isTrigger": true},
                                            {"type": "CollisionEventHandlersBroadcast"}]}]},
  {"name": "Obstacles"},
  {"name": "UI", "components": [{"type": "UIManager",
     "_countdownRootObj": {"ref": "UI/Countdown"},
     "_countdownText": {"ref": "UI/Countdown/Text", "component": "Text"},
     "_dragHintRootObj": {"ref": "UI/DragHint"}}],
   "children": [{"name": "Countdown", "active": false,
                 "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
                {"name": "DragHint", "active": false}]}]})";

TEST(RemainingTimeTextTest, CountsTheRunningSecondAsAWholeOne) {
    struct Case {
        float timeLeft;
        std::string text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The text shows whole seconds rounded down plus one: 75.5 becomes 76, written 1:16, and 600
    // becomes 601, written 10:01. So exactly 0 still reads 0:01, and 0:00 appears only below zero
    // or for a value that is not a number. The upper end holds at 99999:59: 5999998 gives 5999999
    // seconds, which is 99999 * 60 + 59.
    const std::vector<Case> cases = {
        {75.5f, "1:16"},
        {9.2f, "0:10"},
        {29.98f, "0:30"},
        {0.01f, "0:01"},
        {600.0f, "10:01"},
        {0.0f, "0:01"},
        {0.5f, "0:01"},
        {59.99f, "1:00"},
        {58.5f, "0:59"},
        {-0.25f, "0:00"},
        // Past the end, or past what fits a whole number of minutes, the text stays in range.
        {-1.0f, "0:00"},
        {-5.0f, "0:00"},
        {-1e30f, "0:00"},
        {-inf, "0:00"},
        {5999938.0f, "99998:59"},
        {5999998.0f, "99999:59"},
        {1e11f, "99999:59"},
        {1.3e11f, "99999:59"},
        {1e30f, "99999:59"},
        {inf, "99999:59"},
        {std::nanf(""), "0:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PhaseControllerCollecting::RemainingTimeText(c.timeLeft), c.text) << c.timeLeft;
    }
}

class CollectingPhase : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::CopyShippedAssets(assets);
        assets.Write("Prefabs/TestStage.json", kStage);
        assets.Write("Settings/TestPlayerSettings.json", "{}");
        // Default settings are put in place for tests that do not choose their own.
        UseSettings("{}");
    }
    // Call it before Build, since the phase gets its settings when the stage is instantiated. It
    // may be called again after SetUp; the later file replaces the earlier one.
    void UseSettings(const std::string& json) {
        assets.Write("Settings/TestCollectingPhaseSettings.json", json);
        // Clearing the cache keeps settings loaded earlier under the same path, possibly by
        // another test in this process, from being used in place of the new file.
        AssetDatabase::ClearCache();
        AssetDatabase::SetRoot(assets.Path());
    }
    void Build() {
        std::string error;
        BuildReport report;
        GameObject* root =
            Templates::Instantiate(scene, "Prefabs/TestStage", nullptr, &error, &report);
        ASSERT_NE(root, nullptr) << error;
        ASSERT_EQ(report.errors, 0);
        manager = scene.Find("Stage/Phases")->GetComponent<Game::PhaseManager>();
        phase = scene.Find("Stage/Phases/Collecting")->GetComponent<PhaseControllerCollecting>();
        player = scene.Find("Stage/Player")->GetComponent<Game::PlayerController>();
        ui = scene.Find("Stage/UI")->GetComponent<UIManager>();
        obstacles = scene.Find("Stage/Obstacles");
        // The player must be ready before the manager's Initialize, which enters the phase at once
        // and uses the player's camera.
        player->Initialize(&obstacles->GetTransform());
        // No enemy is passed; the collecting phase runs without one.
        manager->Initialize(player, nullptr, ui, obstacles);
    }
    // A finger for the phase's input, read once per tick.
    std::shared_ptr<ScriptedInputSource> UseFinger() {
        // Input is global and outlives a test, so state left by an earlier one is dropped before
        // the new source goes in.
        Input::Reset();
        auto finger = std::make_shared<ScriptedInputSource>();
        finger->SetScreenSize(1000, 1000);
        Input::SetSource(finger);
        return finger;
    }
    // One fixed step and one frame, driven the way the level drives the manager.
    void Tick(int count = 1) {
        // Each round polls once, so a pointer change made by a test reaches the phase in the first
        // round and is then held for the others.
        for (int i = 0; i < count; ++i) {
            Input::Poll();
            input.ManualFixedUpdate();
            // Slightly more than one fixed step, so that rounding cannot skip the step and throw
            // off the tick counts.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
            manager->ManualFixedUpdate(input);
            if (manager->ManualUpdate().NeedsSwitchCurrentPhase) {
                manager->BeforeNext();
            }
        }
    }
    // The follow offset lives in a separate component on the camera's own object; the phase
    // changes it there as the hole grows.
    CameraFollowOffset* FollowBody() const {
        return player->CollectingPhaseCamera()->GetGameObject().GetComponent<CameraFollowOffset>();
    }

    testsupport::TempDir assets;
    Scene scene;
    Game::PhaseManager* manager = nullptr;
    PhaseControllerCollecting* phase = nullptr;
    Game::PlayerController* player = nullptr;
    UIManager* ui = nullptr;
    GameObject* obstacles = nullptr;
    Utilities::InputController input;
};

TEST_F(CollectingPhase, EnteringMakesTheBirdsEyeCameraLiveAndShowsTheCountdown) {
    Build();
    EXPECT_EQ(phase->Type(), Game::PhaseType::Collecting);
    EXPECT_EQ(phase->PhaseCamera(), player->CollectingPhaseCamera());
    EXPECT_EQ(phase->PhaseCamera()->Priority(), 100);
    EXPECT_TRUE(phase->PhaseCamera()->IsLive());
    EXPECT_TRUE(ui->CountdownRoot()->ActiveSelf());
    EXPECT_FALSE(scene.Find("Stage/Player/FailedBounds")->ActiveSelf());
    Tick();
    // One tick has passed, so a little under the 30 default seconds remains, and the running
    // second still counts as whole.
    EXPECT_EQ(ui->CountdownText()->GetText(), "0:30");
    EXPECT_FALSE(phase->IsEnd());
}

TEST_F(CollectingPhase, CameraPullsBackTowardTheOffsetForTheHoleScale) {
    Build();
    // Taken before any tick, because the target is always this first offset times the factor and
    // not the current offset.
    const Vector3 initial = FollowBody()->FollowOffset();
    ASSERT_GT(glm::length(initial), 0.0f);
    const float factor = 1.0f + player->CurrentHoleScale();
    // The factor has to be well above 1, or the expected movement would vanish in the tolerance
    // below.
    ASSERT_GT(factor, 1.5f);
    // Each tick closes a tenth of the gap to initial * factor.
    const std::vector<float> expected = {1.0f + 0.1f * (factor - 1.0f),
                                         1.0f + 0.19f * (factor - 1.0f)};
    for (float rate : expected) {
        Tick();
        const Vector3 offset = FollowBody()->FollowOffset();
        EXPECT_NEAR(offset.y, initial.y * rate, 1e-3f);
        EXPECT_NEAR(offset.z, initial.z * rate, 1e-3f);
    }
}

TEST_F(CollectingPhase, TheDragHintStaysUntilTheFirstDragThatMovesTheHole) {
    auto finger = UseFinger();
    Build();
    EXPECT_TRUE(ui->DragHintRoot()->ActiveSelf());
    finger->SetPointer(true, {500.0f, 500.0f});
    Tick(5);
    EXPECT_TRUE(ui->DragHintRoot()->ActiveSelf()) << "a press that does not drag keeps it";
    // Moving the held pointer 200 pixels on a 1000 pixel screen is what turns the press into a
    // drag that steers the hole.
    finger->SetPointer(true, {500.0f, 700.0f});
    Tick(2);
    EXPECT_TRUE(player->IsSteering());
    EXPECT_FALSE(ui->DragHintRoot()->ActiveSelf());
    finger->SetPointer(false, {500.0f, 700.0f});
    Tick(5);
    EXPECT_FALSE(ui->DragHintRoot()->ActiveSelf()) << "it does not come back in the level";
}

// A duration beyond what the settings allow is corrected to the longest one when the file is
// read; the countdown reads it and the phase runs on by its timer.
TEST_F(CollectingPhase, AHugeDurationIsCappedAndTheCountdownReadsIt) {
    UseSettings(R"({"_phaseDuration": 1e30})");
    Build();
    // The exact comparison works because the cap is assigned, not computed, and 3600 is exact as a
    // float.
    ASSERT_EQ(phase->PhaseTimer()->Duration(), 3600.0f);
    Tick(3);
    // Slightly less than 3600 seconds remain after three ticks; rounding down and adding one gives
    // 3600 again, written 60:00.
    EXPECT_EQ(ui->CountdownText()->GetText(), "60:00");
    EXPECT_FALSE(phase->IsEnd());
}

TEST_F(CollectingPhase, EndsByTimeThenExitHidesTheBlocksAndTheCountdown) {
    UseSettings(R"({"_phaseDuration": 1})");
    Build();
    int ticks = 0;
    // The limit of 200 keeps a phase that never ends from hanging the test; the count below then
    // fails.
    while (!phase->IsEnd() && ticks < 200) {
        Tick();
        ++ticks;
    }
    // One second takes 50 ticks, which matches a fixed step of 0.02 seconds.
    EXPECT_EQ(ticks, 50);
    // The manager's switch ran the exit in the same frame.
    EXPECT_EQ(phase->PhaseCamera()->Priority(), 1);
    EXPECT_FALSE(obstacles->ActiveSelf());
    EXPECT_FALSE(ui->CountdownRoot()->ActiveSelf());
    EXPECT_FALSE(ui->DragHintRoot()->ActiveSelf()) << "never dragged, it still goes";
    EXPECT_TRUE(manager->IsAllEnd());
    // An ended phase gets no fixed ticks: the camera offset stays where it was.
    const Vector3 offset = FollowBody()->FollowOffset();
    Tick(5);
    // The offsets are compared exactly, because even a small further step toward the target would
    // mean the phase was still being ticked.
    EXPECT_EQ(FollowBody()->FollowOffset(), offset);
}

}  // namespace
