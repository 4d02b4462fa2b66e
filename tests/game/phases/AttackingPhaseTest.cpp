/*
 * Runs the attacking phase inside a small stage built from JSON and the game's own prefabs, with a
 * scripted pointer in place of a real one. The fixture builds the stage, then lets the phase
 * manager enter the phase, so each test starts with the phase already running. Tick carries the
 * pointer state through the input controller to the manager and runs the exit once the phase has
 * ended. The tests follow the phase in order: entry with input locked, the lock running out,
 * shooting, and the end at the enemy's death.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/flow/UIManager.h"
#include "game/numbers/NumberSetter.h"
#include "game/phases/PhaseControllerAttacking.h"
#include "game/phases/PhaseManager.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Game::PhaseControllerAttacking;

namespace {

// A stage whose only phase is the attacking one, with the game's hole, bullet and enemy.
constexpr const char* kStage = R"({"name": "Stage", "children": [
  {"name": "Phases", "components": [{"type": "PhaseManager"}], "children": [
    {"name": "Attacking", "components": [{"type": "PhaseControllerAttacking",
      "_attackingPhaseSettings": {"asset": "Settings/TestAttackingPhaseSettings"}}]}]},
  {"name": "Player", "components": [{"type": "PlayerController",
    "_holeController": {"ref": "Player/Hole", "component": "HoleController"},
    "_bulletRootSyncSourceObj": {"ref": "Player/BulletSource"},
    "_bulletRootSyncDestObj": {"ref": "Bullets"},
    "_failedTriggerBoundsEventHandlersBroadcast":
        {"ref": "Player/FailedBounds", "component": "CollisionEventHandlersBroadcast"},
    "_numberBulletTemplate": "Prefabs/NumberBullet",
    "_playerSettings": {"asset": "Settings/TestPlayerSettings"},
    "_hitParticleControllerTemplate": "Prefabs/Effects/HitParticles",
    "_gettingNumberBubbleTooltipTemplate": "Prefabs/Popups/NumberPopup",
    "_levelUpBubbleTooltipTemplate": "Prefabs/Popups/LevelUpPopup"}],
   "children": [
    {"name": "Hole", "template": "Prefabs/Hole"},
    {"name": "BulletSource", "position": [0, 1, 0.5]},
    {"name": "FailedBounds", "components": [{"type": "BoxCollider", "_isTrigger": true},
                                            {"type": "CollisionEventHandlersBroadcast"}]}]},
  {"name": "Bullets"},
  {"name": "Enemy", "template": "Prefabs/Enemy"},
  {"name": "Obstacles"},
  {"name": "UI", "components": [{"type": "UIManager",
     "_holdToShootRootObj": {"ref": "UI/HoldToShoot"}}],
   "children": [{"name": "HoldToShoot"}]}]})";

// The component pointers are borrowed from the scene, which owns the objects. Members are
// destroyed in reverse order, so the scene goes before the temporary directory its assets came
// from.
class AttackingPhase : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::CopyShippedAssets(assets);
        assets.Write("Prefabs/TestStage.json", kStage);
        // Empty objects leave the settings at their defaults, so the tick counts in the tests
        // depend on the default lock time.
        assets.Write("Settings/TestPlayerSettings.json", "{}");
        assets.Write("Settings/TestAttackingPhaseSettings.json", "{}");
        AssetDatabase::SetRoot(assets.Path());
        // The script is shared with Input, so a test can move the pointer after setup and the next
        // Poll sees it.
        script = std::make_shared<ScriptedInputSource>();
        script->SetScreenSize(1000, 1000);
        Input::SetSource(script);
        std::string error;
        BuildReport report;
        // A fatal failure in SetUp keeps the test body from running, so the pointers fetched below
        // are not used on a stage that failed to build.
        ASSERT_NE(Templates::Instantiate(scene, "Prefabs/TestStage", nullptr, &error, &report),
                  nullptr)
            << error;
        ASSERT_EQ(report.errors, 0);
        manager = scene.Find("Stage/Phases")->GetComponent<Game::PhaseManager>();
        phase = scene.Find("Stage/Phases/Attacking")->GetComponent<PhaseControllerAttacking>();
        player = scene.Find("Stage/Player")->GetComponent<Game::PlayerController>();
        enemy = scene.Find("Stage/Enemy")->GetComponent<Game::EnemyController>();
        ui = scene.Find("Stage/UI")->GetComponent<UIManager>();
        // The hint is switched on before the phase is entered, so finding it hidden afterwards
        // proves that entering hides it.
        ui->ShowHoldToShootText();
        // The player is set up first because the manager's Initialize already enters the phase,
        // which works with the player.
        player->Initialize(&scene.Find("Stage/Obstacles")->GetTransform());
        manager->Initialize(player, enemy, ui, scene.Find("Stage/Obstacles"));
    }
    // One fixed step and one frame, driven the way the level drives the manager.
    void Tick() {
        // The frame is a hair longer than a fixed step, so rounding cannot leave a frame in which
        // no fixed step runs.
        scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        // Poll has to come before the controller's update, and that before the manager's;
        // otherwise the phase would act on the previous tick's pointer.
        Input::Poll();
        input.ManualFixedUpdate();
        manager->ManualFixedUpdate(input);
        // Only the exit half of a switch is run. With a single phase there is none to go on to,
        // and calling Next would enter the same one again.
        if (manager->ManualUpdate().NeedsSwitchCurrentPhase) {
            manager->BeforeNext();
        }
    }
    bool HintShown() const { return ui->HoldToShootRoot()->ActiveSelf(); }

    testsupport::TempDir assets;
    Scene scene;
    std::shared_ptr<ScriptedInputSource> script;
    Utilities::InputController input;
    Game::PhaseManager* manager = nullptr;
    PhaseControllerAttacking* phase = nullptr;
    Game::PlayerController* player = nullptr;
    Game::EnemyController* enemy = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(AttackingPhase, EnteringShowsTheWalkingEnemyUnderTheForwardCameraWithInputLocked) {
    EXPECT_EQ(phase->Type(), Game::PhaseType::Attacking);
    EXPECT_EQ(phase->CurrentTargetEnemy(), enemy);
    EXPECT_TRUE(phase->PhaseCamera()->IsLive());
    EXPECT_EQ(phase->PhaseCamera(), player->AttackingPhaseCamera());
    EXPECT_TRUE(enemy->GetGameObject().ActiveSelf());
    EXPECT_EQ(enemy->CurrentState(), Game::EnemyState::Moving);
    EXPECT_TRUE(phase->IsLockInput());
    EXPECT_FALSE(HintShown());
    // The bounds object is active in this phase, whereas the collecting phase keeps it inactive.
    EXPECT_TRUE(scene.Find("Stage/Player/FailedBounds")->ActiveSelf());
    // Set up again, it hides the enemy until the phase begins.
    phase->Initialize(ui, player, enemy);
    EXPECT_FALSE(enemy->GetGameObject().ActiveSelf());
}

TEST_F(AttackingPhase, AHeldPressShootsFirstInTheTickTheLockRunsOut) {
    script->SetPointer(true, {500.0f, 500.0f});
    int firstShot = -1;
    // The limit of 70 ends the loop if no shot ever comes; firstShot then stays -1 and the check
    // below fails. The press is held from the first tick, so the lock alone delays the shot.
    for (int tick = 1; tick <= 70 && firstShot < 0; ++tick) {
        Tick();
        if (!player->NumberBullets().empty()) {
            firstShot = tick;
        }
    }
    EXPECT_EQ(firstShot, 60);
    EXPECT_FALSE(phase->IsLockInput());
    // Shown as the lock ran out and hidden by the same tick's shot.
    EXPECT_FALSE(HintShown());
}

TEST_F(AttackingPhase, TheHintComesWhenTheLockEndsAndLeavesAtTheFirstPress) {
    for (int tick = 0; tick < 60; ++tick) {
        Tick();
    }
    // No press has happened in these 60 ticks, so the hint stays visible instead of being hidden
    // again within the same tick.
    EXPECT_TRUE(HintShown());
    script->SetPointer(true, {500.0f, 500.0f});
    Tick();
    EXPECT_FALSE(HintShown());
    // Letting go must not bring the hint back, so two more ticks run with the pointer up.
    script->SetPointer(false, {500.0f, 500.0f});
    Tick();
    Tick();
    EXPECT_FALSE(HintShown());
}

TEST_F(AttackingPhase, TheEnemysDeathEndsThePhaseAndExitKeepsTheForwardCameraAndClearsBullets) {
    script->SetPointer(true, {500.0f, 500.0f});
    // The lock runs out in tick 60, which leaves a few ticks of shooting so that there are bullets
    // for the exit to clear.
    for (int tick = 0; tick < 66; ++tick) {
        Tick();
    }
    ASSERT_FALSE(player->NumberBullets().empty());
    enemy->Dead();
    // The death is seen at once, but the exit waits for the next Tick, where the manager asks for
    // the switch.
    EXPECT_TRUE(phase->IsEnd());
    Tick();
    EXPECT_TRUE(manager->IsAllEnd());
    EXPECT_TRUE(player->NumberBullets().empty());
    // Exiting leaves the camera at the priority of a running phase, unlike the collecting phase,
    // whose camera drops to 1.
    EXPECT_EQ(phase->PhaseCamera()->Priority(), 100);
    EXPECT_TRUE(phase->PhaseCamera()->IsLive());
    // No more shots once it has ended.
    Tick();
    // The pointer is still held down here, so only the ended phase can be what stops the shooting.
    EXPECT_TRUE(player->NumberBullets().empty());
}

}  // namespace
