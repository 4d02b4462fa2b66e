/*
 * Drives a PlayerController through its attacking phase in a stage built from the shipped prefabs,
 * without any input device. The fixture builds the stage, initialises the player and enters the
 * phase, so each test starts ready to shoot. Score comes in through Swallow, shots through
 * TryShoot, and time passes only through Tick. The tests then read the bullet list, the parent of
 * the bullets, the hit particle pool and the failed bounds to see what the player did.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/combat/NumberBullet.h"
#include "game/numbers/NumberSetter.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Game::PlayerController;

namespace {

// The player with the game's hole and bullet, and the game's enemy in front of it.
constexpr const char* kStage = R"({"name": "Stage", "children": [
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
  {"name": "Enemy", "template": "Prefabs/Enemy", "position": [0, 0, 40]},
  {"name": "Obstacles"}]})";

class PlayerShooting : public ::testing::Test {
  protected:
    // The order matters: component types and the asset root must be in place before the stage is
    // instantiated, and the player is initialised before it enters the phase. A fatal failure in
    // here makes gtest skip the test body, so the pointers below are not used unset.
    void SetUp() override {
        RegisterAllComponents();
        testsupport::CopyShippedAssets(assets);
        assets.Write("Prefabs/TestStage.json", kStage);
        // An empty object names no field, so this stage sets none of the player's settings itself.
        assets.Write("Settings/TestPlayerSettings.json", "{}");
        AssetDatabase::SetRoot(assets.Path());
        std::string error;
        BuildReport report;
        ASSERT_NE(Templates::Instantiate(scene, "Prefabs/TestStage", nullptr, &error, &report),
                  nullptr)
            << error;
        // A component reference in kStage that does not resolve should show up here, not later as
        // a null pointer in the middle of a test.
        ASSERT_EQ(report.errors, 0);
        player = scene.Find("Stage/Player")->GetComponent<PlayerController>();
        enemy = scene.Find("Stage/Enemy")->GetComponent<Game::EnemyController>();
        player->Initialize(&scene.Find("Stage/Obstacles")->GetTransform());
        player->EnterAttackingPhase();
    }
    // A frame a hair longer than one fixed step, so that float rounding cannot leave it just short
    // of a step. The surplus is a ten-thousandth of a step, so a dozen ticks come nowhere near an
    // extra one.
    void Tick() { scene.RunFrame(Time::FixedDeltaTime() * 1.0001f); }
    // Raises the hole's sweep event by hand with the collider of a fresh block, so the player
    // gains the number without physics having to bring block and hole together.
    void Swallow(std::int32_t number) {
        GameObject* block = Templates::Instantiate(scene, "Prefabs/NumberBlock", nullptr);
        block->GetComponent<NumberSetter>()->SetNumber(number);
        player->HoleControllerOf()->OnSweep.Raise(block->GetComponent<Collider>());
    }

    // Members are destroyed in reverse order, so the scene goes before the folder its assets came
    // from. The two pointers after it own nothing; their components belong to the scene.
    testsupport::TempDir assets;
    Scene scene;
    PlayerController* player = nullptr;
    Game::EnemyController* enemy = nullptr;
};

TEST_F(PlayerShooting, HoldingFiresAtOnceThenOncePerIntervalAndKeepsTheScore) {
    Swallow(25);
    std::vector<int> shotTicks;
    for (int tick = 0; tick < 12; ++tick) {
        // The size is read right before the call, so a bullet that leaves the list during Tick
        // cannot hide a new shot.
        const size_t before = player->NumberBullets().size();
        player->TryShoot(enemy);
        if (player->NumberBullets().size() > before) {
            shotTicks.push_back(tick);
        }
        Tick();
    }
    // TryShoot is called on all twelve ticks but fires on three: at once, and then every fifth
    // tick.
    EXPECT_EQ(shotTicks, (std::vector<int>{0, 5, 10}));
    // Shooting does not spend the score; each bullet carries the whole 25.
    EXPECT_EQ(player->CurrentScore(), 25);
    for (const auto& bullet : player->NumberBullets()) {
        ASSERT_NE(bullet.Get(), nullptr);
        EXPECT_TRUE(bullet->IsShot());
        EXPECT_EQ(bullet->Number()->CurrentNumber(), 25);
        EXPECT_EQ(bullet->GetTransform().Parent(), &scene.Find("Stage/Bullets")->GetTransform());
    }
}

TEST_F(PlayerShooting, ExitDestroysEveryBulletInFlight) {
    Swallow(3);
    // Ref reads as null once its object is destroyed, where a raw pointer would dangle. The refs
    // are gathered before the exit because the exit empties the player's list.
    std::vector<Ref<GameObject>> shots;
    for (int tick = 0; tick < 11; ++tick) {
        player->TryShoot(enemy);
        Tick();
    }
    for (const auto& bullet : player->NumberBullets()) {
        shots.emplace_back(&bullet->GetGameObject());
    }
    // Eleven ticks, 0 to 10, cover the shots at 0, 5 and 10.
    ASSERT_EQ(shots.size(), 3u);
    player->ExitAttackingPhase();
    EXPECT_TRUE(player->NumberBullets().empty());
    // The list is empty straight after the exit, while the objects are checked one frame later.
    Tick();
    for (const auto& shot : shots) {
        EXPECT_EQ(shot.Get(), nullptr);
    }
}

TEST_F(PlayerShooting, AHitDropsTheBulletFromTheListAndPlaysAnEffectThere) {
    Swallow(4);
    player->TryShoot(enemy);
    ASSERT_EQ(player->NumberBullets().size(), 1u);
    Game::NumberBullet* bullet = player->NumberBullets()[0].Get();
    const Vector3 hit(1.0f, 2.0f, 30.0f);
    // Raising the event directly stands for the collision, so the test chooses the exact point of
    // the hit.
    bullet->OnHitEnemy.Raise(hit);
    EXPECT_TRUE(player->NumberBullets().empty());
    Utilities::ParticleController* effect = player->HitParticlePool()->PoolObjects()[0].Get();
    EXPECT_EQ(effect->GetTransform().Position(), hit);
    EXPECT_TRUE(effect->IsPlaying());
    // One hit takes one effect from the pool; the second stays idle.
    EXPECT_FALSE(player->HitParticlePool()->PoolObjects()[1]->IsPlaying());
}

TEST_F(PlayerShooting, FailedBoundsSitHalfTheHoleAndTheDistanceInFront) {
    player->ManualFixedUpdate();
    const Vector3 hole = player->WorldPosition();
    // Half the hole's scale reaches its rim and 1 is the distance beyond: a scale of 2 would put
    // the bounds 2 in front along z.
    const Vector3 expected = hole + Vector3(0.0f, 0.0f, player->CurrentHoleScale() * 0.5f + 1.0f);
    const Vector3 bounds = player->FailedBoundsPosition();
    EXPECT_NEAR(bounds.x, expected.x, 1e-5f);
    EXPECT_NEAR(bounds.y, expected.y, 1e-5f);
    EXPECT_NEAR(bounds.z, expected.z, 1e-5f);
    EXPECT_TRUE(scene.Find("Stage/Player/FailedBounds")->ActiveSelf());
}

}  // namespace
