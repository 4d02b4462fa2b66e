/*
 * Runs a real level inside a small scene and checks how game states, phases and the failure
 * trigger act on one another, frame by frame. The fixture writes JSON assets into a temporary
 * folder, Boot loads the scene from them, and Tick runs frames whose fixed steps come before the
 * frame tick. A state change is requested in one fixed step and applied in a later one, which is
 * why the tests count ticks so exactly. The phases are driven by hand: a test sets a flag on one
 * and reads its counters back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/flow/Level.h"
#include "game/flow/Main.h"
#include "game/phases/PhaseManager.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// A phase the test ends by hand; it counts what reaches it.
class TestPhase : public Game::PhaseController {
  public:
    // Read through IsEnd, so a test sets it between ticks and the switch happens when the level
    // next looks, not at once.
    bool ended = false;
    int fixedTicks = 0;
    int frameTicks = 0;
    int enters = 0;
    int exits = 0;
    bool IsEnd() const override { return ended; }
    void ManualUpdate() override { ++frameTicks; }
    void ManualFixedUpdate(Utilities::InputController&, Game::PlayerController* player) override {
        ++fixedTicks;
        seenPlayer = player;
    }
    // The base method still runs, so the live-camera checks below exercise the real phase entry
    // and not a stub.
    void EnterPhase() override {
        PhaseController::EnterPhase();
        ++enters;
    }
    void ExitPhase(int priority) override {
        PhaseController::ExitPhase(priority);
        ++exits;
    }
    // Null until the first fixed tick hands over a player, then the last one passed.
    Game::PlayerController* seenPlayer = nullptr;
    // The key must match the one in kLevel, or the camera reference there would not reach the
    // inherited member.
    static void Describe(Fields<TestPhase>& f) {
        f.Field("_phaseCamera", &TestPhase::_phaseCamera);
    }
};

// The list asset named here is the one SetUp writes, and the LevelRoot path is the one the tests
// search under, so a rename has to touch all of them.
constexpr const char* kScene = R"({"objects": [
  {"name": "ServiceLocator", "components": [{"type": "ServiceLocator"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager",
     "_levelRoot": {"ref": "LevelManager/LevelRoot"},
     "_levelList": {"asset": "Settings/TestLevelList"}}],
   "children": [{"name": "LevelRoot"}]},
  {"name": "UI", "components": [{"type": "UIManager"}]},
  {"name": "Main", "components": [{"type": "Main", "_levelManager": {"ref": "LevelManager"},
     "_uiManager": {"ref": "UI"}, "_serviceLocator": {"ref": "ServiceLocator"}}]}]})";

// FailedBounds holds both the trigger collider and the broadcast component, which lets the failure
// test raise the trigger event by hand without needing a physics contact.
constexpr const char* kPlayer = R"({"name": "Player",
  "components": [{"type": "PlayerController",
    "_holeController": {"ref": "Hole", "component": "HoleController"},
    "_failedTriggerBoundsEventHandlersBroadcast":
        {"ref": "FailedBounds", "component": "CollisionEventHandlersBroadcast"},
    "_playerSettings": {"asset": "Settings/TestPlayerSettings"},
    "_hitParticleControllerTemplate": "Prefabs/Effects/HitParticles",
    "_gettingNumberBubbleTooltipTemplate": "Prefabs/Popups/NumberPopup",
    "_levelUpBubbleTooltipTemplate": "Prefabs/Popups/LevelUpPopup"}],
  "children": [
    {"name": "Hole", "template": "Prefabs/Hole"},
    {"name": "FailedBounds", "components": [{"type": "BoxCollider", "_isTrigger": true},
                                            {"type": "CollisionEventHandlersBroadcast"}]}]})";

// First stands before Second, and the tests rely on that order. Both cameras have priority 1, so
// the data favours neither, and a live camera points to the phase that was entered.
constexpr const char* kLevel = R"({"name": "Stage",
  "components": [{"type": "Level",
    "_phaseManager": {"ref": "Phases", "component": "PhaseManager"},
    "_playerController": {"ref": "Player", "component": "PlayerController"},
    "_enemyController": {"ref": "Enemy", "component": "EnemyController"},
    "_obstaclesAnchorRoot": {"ref": "Obstacles"}}],
  "children": [
    {"name": "Phases", "components": [{"type": "PhaseManager"}], "children": [
      {"name": "First", "components": [{"type": "VirtualCamera", "_priority": 1},
        {"type": "TestPhase", "_phaseCamera": {"ref": "Phases/First", "component": "VirtualCamera"}}]},
      {"name": "Second", "components": [{"type": "VirtualCamera", "_priority": 1},
        {"type": "TestPhase", "_phaseCamera": {"ref": "Phases/Second", "component": "VirtualCamera"}}]}]},
    {"name": "Player", "template": "Prefabs/TestPlayer"},
    {"name": "Enemy", "template": "Prefabs/Enemy", "active": false},
    {"name": "Obstacles"}]})";

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        // The name has to equal the "type" used in kLevel, and the registration has to come before
        // the level is built from that JSON.
        ComponentRegistry::Instance().Register<TestPhase>("TestPhase");
        // Supplies the templates that the JSON above refers to but SetUp does not write, such as
        // Prefabs/Hole and Prefabs/Enemy.
        testsupport::CopyShippedAssets(assets);
        assets.Write("Scenes/LevelTestMain.json", kScene);
        assets.Write("Prefabs/TestPlayer.json", kPlayer);
        assets.Write("Levels/Stage.json", kLevel);
        assets.Write("Settings/TestPlayerSettings.json", "{}");
        assets.Write("Settings/TestLevelList.json", R"({"Levels": ["Levels/Stage"]})");
        AssetDatabase::SetRoot(assets.Path());
        testsupport::OpenStoreIn(data);
    }
    // Destroys the scene while the temporary folders still exist.
    void TearDown() override { scene.reset(); }
    void Boot() {
        scene = std::make_unique<Scene>();
        std::string error;
        ASSERT_TRUE(Templates::LoadScene(*scene, "Scenes/LevelTestMain", &error)) << error;
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
    }
    // One frame of one fixed step, or of two when `fixedSteps` is 2.
    void Tick(int n = 1, int fixedSteps = 1) {
        // One step gives a frame of 0.020002 s and two give 0.040004 s. The small excess keeps
        // float rounding from leaving a frame just short of its last step; at one step per frame
        // it would add up to an extra step only after about 10,000 frames.
        for (int i = 0; i < n; ++i) {
            scene->RunFrame(0.02f * static_cast<float>(fixedSteps) * 1.0001f);
        }
    }
    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    Level* Current() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    // Needs a loaded level, so at least one tick after Boot, because the result of Find is used
    // without a null check.
    TestPhase* Phase(const std::string& name) const {
        return scene->Find("LevelManager/LevelRoot/Stage/Phases/" + name)
            ->GetComponent<TestPhase>();
    }
    // Boots and ticks into Playing.
    void Play() {
        Boot();
        // The first tick enters Loading and the second enters Playing.
        Tick(2);
        ASSERT_EQ(State(), GameState::Playing);
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(LevelTest, LoadingWiresTheLevelAndEntersTheFirstPhaseWithoutTickingIt) {
    LogCapture log;
    Boot();
    Tick();
    ASSERT_EQ(State(), GameState::Loading);
    Level* level = Current();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->IsStartedLevel());
    // The message indexes the first error, which works because the streamed part is evaluated only
    // when the check fails, and then there is at least one.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << log.Texts(LogLevel::Error)[0];
    const std::vector<std::string> info = log.Texts(LogLevel::Info);
    // Gives the position of a log line, or info.size() if it was not logged.
    const auto at = [&info](const std::string& line) {
        return std::find(info.begin(), info.end(), line) - info.begin();
    };
    EXPECT_LT(at("[Main] change state - on enter: loading state"),
              at("[PhaseManager.BeginPhase] phase: First"));
    // A missing BeginPhase line would also pass the comparison above, since its position would be
    // the size. This check makes sure it was really logged.
    EXPECT_LT(at("[PhaseManager.BeginPhase] phase: First"), static_cast<long>(info.size()));
    EXPECT_EQ(Phase("First")->enters, 1);
    EXPECT_TRUE(Phase("First")->PhaseCamera()->IsLive());
    EXPECT_EQ(Phase("Second")->enters, 0);
    // The player was set up: its pools exist.
    ASSERT_NE(level->PlayerControllerOf(), nullptr);
    EXPECT_NE(level->PlayerControllerOf()->GettingNumberBubbleTooltipPool(), nullptr);
    // Neither tick reached the phase while loading.
    EXPECT_EQ(Phase("First")->fixedTicks, 0);
    EXPECT_EQ(Phase("First")->frameTicks, 0);
    Tick();
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_TRUE(level->IsStartedLevel());
    // The tick that enters Playing already reaches the phase with both ticks.
    EXPECT_EQ(Phase("First")->fixedTicks, 1);
    EXPECT_EQ(Phase("First")->frameTicks, 1);
    Tick(3);
    // One tick of each kind from the frame that entered Playing, plus three more, makes 4.
    EXPECT_EQ(Phase("First")->fixedTicks, 4);
    EXPECT_EQ(Phase("First")->frameTicks, 4);
    EXPECT_EQ(Phase("First")->seenPlayer, level->PlayerControllerOf());
}

TEST_F(LevelTest, PhasesSwitchInTheFrameTickAndTheLastEndClearsTheLevel) {
    Play();
    Level* level = Current();
    Phase("First")->ended = true;
    const int fixedBefore = Phase("First")->fixedTicks;
    Tick();
    // The ended phase gets no further fixed tick, although its exit waits for the frame tick that
    // follows.
    EXPECT_EQ(Phase("First")->fixedTicks, fixedBefore);
    EXPECT_EQ(Phase("First")->exits, 1);
    EXPECT_EQ(Phase("Second")->enters, 1);
    EXPECT_TRUE(Phase("Second")->PhaseCamera()->IsLive());
    EXPECT_FALSE(level->IsCleared());
    EXPECT_EQ(State(), GameState::Playing);
    Tick();
    // Second became current after the previous frame's fixed step had passed, so this is its first
    // one.
    EXPECT_EQ(Phase("Second")->fixedTicks, 1);

    Phase("Second")->ended = true;
    // True as soon as the last phase reports its end, before any tick has exited it.
    EXPECT_TRUE(level->IsCleared());
    // The fixed tick asks for Completed and the frame tick still exits the ended phase.
    Tick();
    EXPECT_EQ(Phase("Second")->exits, 1);
    EXPECT_EQ(State(), GameState::Playing);
    Tick();
    EXPECT_EQ(State(), GameState::Completed);
    const int frames = Phase("Second")->frameTicks;
    Tick(5);
    // Once Completed is entered, neither more frame ticks nor a second exit reach the phase.
    EXPECT_EQ(Phase("Second")->frameTicks, frames);
    EXPECT_EQ(Phase("Second")->exits, 1);
}

TEST_F(LevelTest, TwoFixedStepsBeforeTheFrameSkipTheLastExit) {
    Play();
    Phase("First")->ended = true;
    Tick();
    Phase("Second")->ended = true;
    // The first step requests Completed and the second applies it, both ahead of the single frame
    // tick. That tick then finds the level no longer playing, so Second is not exited; with one
    // step per frame, as in the test above, the frame tick still falls inside Playing.
    Tick(1, 2);
    EXPECT_EQ(State(), GameState::Completed);
    EXPECT_EQ(Phase("Second")->exits, 0);
}

TEST_F(LevelTest, TheEnemyNumberInTheFailedBoundsFailsTheLevel) {
    Play();
    Level* level = Current();
    GameObject* enemyNumber = scene->Find("LevelManager/LevelRoot/Stage/Enemy/EnemyNumber");
    ASSERT_NE(enemyNumber, nullptr);
    auto* bounds = scene->Find("LevelManager/LevelRoot/Stage/Player/FailedBounds")
                       ->GetComponent<Utilities::CollisionEventHandlersBroadcast>();
    // The bounds' own collider serves as something other than the enemy number, to show that the
    // handler looks at which collider entered.
    Collider* stranger =
        scene->Find("LevelManager/LevelRoot/Stage/Player/FailedBounds")->GetComponent<Collider>();
    LogCapture log;
    bounds->OnTriggerEnterHandler.Raise(stranger, bounds->TargetCollider());
    EXPECT_FALSE(level->IsFailed());
    bounds->OnTriggerEnterHandler.Raise(enemyNumber->GetComponent<Collider>(),
                                        bounds->TargetCollider());
    EXPECT_TRUE(level->IsFailed());
    EXPECT_EQ(log.Count("[PlayerController.OnFailedTriggerBoundsTriggerEnterHandler] hit enemy"),
              1);
    EXPECT_FALSE(level->IsCleared());
    // One tick to request Failed and one to apply it.
    Tick(2);
    EXPECT_EQ(State(), GameState::Failed);
    const int fixed = Phase("First")->fixedTicks;
    Tick(5);
    EXPECT_EQ(Phase("First")->fixedTicks, fixed);
}

}  // namespace
