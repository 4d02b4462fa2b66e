/*
 * Checks an enemy from its prefab to its death: how it is built, how it is found from its number
 * object, how it takes damage and how it walks. The number block is at the centre of this, since
 * it carries the collider and the body, shows the hit points and is the transform that moves. An
 * enemy starts in None, BeginMove puts it in Moving, and a hit that leaves nothing, or a direct
 * call to Dead, ends it in Dead. Walking depends on ManualFixedUpdate being called from outside,
 * followed by a physics tick that carries the move out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/combat/CombatFixture.h"

namespace combat_test {
namespace {

using Game::EnemyController;
using Game::EnemyState;

class EnemyTest : public CombatScene {};

TEST_F(EnemyTest, PrefabIsANumberBlockOnAKinematicBodyTaggedAsTheEnemy) {
    EnemyController* enemy = Enemy(100);
    ASSERT_NE(enemy, nullptr);
    NumberSetter* block = enemy->Number();
    ASSERT_NE(block, nullptr);
    // The pawn is the number block and not the enemy's root, so code that aims at or follows an
    // enemy has to use this transform.
    EXPECT_EQ(enemy->PawnTransform(), &block->GetTransform());
    ASSERT_NE(enemy->PawnCollider(), nullptr);
    EXPECT_FALSE(enemy->PawnCollider()->IsTrigger());
    EXPECT_TRUE(block->GetGameObject().CompareTag("EnemyNumber"));
    auto* body = block->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FLOAT_EQ(enemy->CurrentSpeed(), 0.01666f);
    // The visible figure stands on the number's body, so it walks with it.
    EXPECT_NE(block->GetTransform().Find("Body/Robot/Hips/Spine/Chest/Head"), nullptr);
}

TEST_F(EnemyTest, NumberObjectsAreRecognisedOnlyBelowAnEnemy) {
    EnemyController* enemy = Enemy(5);
    ASSERT_NE(enemy, nullptr);
    EnemyController* found = nullptr;
    EXPECT_TRUE(
        EnemyController::TryGetComponentByNumberObj(&enemy->Number()->GetGameObject(), found));
    EXPECT_EQ(found, enemy);

    // The enemy's own object is not tagged; a stray tagged object carrying the controller itself
    // is not found, because only ancestors are searched; an untagged child is not an enemy.
    GameObject* selfTagged = scene.CreateObject("SelfTagged");
    // The tag alone would match here, and the controller sits on the very same object. The lookup
    // must still fail because it starts at the parent.
    selfTagged->SetTag("EnemyNumber");
    selfTagged->AddComponent<EnemyController>();
    GameObject* untagged = scene.CreateObject("Untagged", &enemy->GetTransform());
    struct Case {
        const GameObject* object;
        const char* what;
    };
    for (const Case& c :
         {Case{&enemy->GetGameObject(), "enemy root"}, Case{selfTagged, "self-tagged"},
          Case{untagged, "untagged child"}, Case{nullptr, "null"}}) {
        // Starts from a valid pointer, so the null check below proves that a failed lookup clears
        // the output and does not leave an old enemy in it.
        found = enemy;
        EXPECT_FALSE(EnemyController::TryGetComponentByNumberObj(c.object, found)) << c.what;
        EXPECT_EQ(found, nullptr) << c.what;
    }
}

TEST_F(EnemyTest, EachHitShowsTheRemainderUntilTooLittleWouldRemain) {
    struct Case {
        int hitPoints;
        std::vector<int> hits;
        std::vector<int> shown;  // after each hit
        bool dead;
        std::vector<std::string> lines;
    };
    // In the first case 10 goes to 7, 4 and 1; the fourth 3 would leave -2, so the enemy dies and
    // the number stays at 1. A hit of exactly 10 leaves 0, which also kills and keeps 10 on show,
    // while 9 leaves 1 and the enemy lives.
    const std::vector<Case> cases = {
        {10,
         {3, 3, 3, 3},
         {7, 4, 1, 1},
         true,
         {"[EnemyController.AddDamage] current point: 10, new point: 7",
          "[EnemyController.AddDamage] current point: 7, new point: 4",
          "[EnemyController.AddDamage] current point: 4, new point: 1",
          "[EnemyController.AddDamage] dead - point: 3"}},
        {10, {10}, {10}, true, {"[EnemyController.AddDamage] dead - point: 10"}},
        {10, {9}, {1}, false, {"[EnemyController.AddDamage] current point: 10, new point: 1"}},
        {10, {0}, {10}, false, {"[EnemyController.AddDamage] current point: 10, new point: 10"}},
        // A negative point heals; it never kills a living enemy.
        {10, {-5}, {15}, false, {"[EnemyController.AddDamage] current point: 10, new point: 15"}},
    };
    for (const Case& c : cases) {
        EnemyController* enemy = Enemy(c.hitPoints);
        ASSERT_NE(enemy, nullptr);
        // Opened after the enemy is built and renewed for each case, so the exact list comparison
        // sees only the lines logged by these hits.
        LogCapture log;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            enemy->AddDamage(c.hits[i]);
            EXPECT_EQ(enemy->CurrentNumber(), c.shown[i]) << c.hitPoints << " hit " << i;
        }
        EXPECT_EQ(enemy->IsDead(), c.dead) << c.hitPoints;
        EXPECT_EQ(log.Texts(LogLevel::Info), c.lines) << c.hitPoints;
        scene.DestroyImmediate(&enemy->GetGameObject());
    }
}

TEST_F(EnemyTest, DeathShattersTheNumberAndHappensOnce) {
    EnemyController* enemy = Enemy(42);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->CurrentState(), EnemyState::Moving);
    EXPECT_EQ(enemy->CurrentHitPoint(), 42);
    NumberSetter* block = enemy->Number();
    enemy->Dead();
    EXPECT_TRUE(enemy->IsDead());
    // The first set of fragments is kept for comparison with what the block holds after the
    // repeated calls.
    const auto fragments = block->FractureRigidbodies();
    ASSERT_FALSE(fragments.empty());
    for (const auto& body : fragments) {
        EXPECT_TRUE(body->GetGameObject().ActiveInHierarchy());
    }
    // Asking again for the state it is in runs nothing: no second set of fragments.
    enemy->Dead();
    // More than the 42 points, so a living enemy would die of it. On a dead one it must not start
    // a second shatter.
    enemy->AddDamage(100);
    EXPECT_EQ(block->FractureRigidbodies().size(), fragments.size());
    // Compares identity as well as count, since a new set of the same size would pass the size
    // check alone.
    EXPECT_EQ(block->FractureRigidbodies().front().Get(), fragments.front().Get());
}

TEST_F(EnemyTest, StatesRunNoneMovingDead) {
    // Instantiated directly and never told to move, so this enemy stays in None and can be
    // compared with the clone that walks.
    GameObject* root = Instantiate("Prefabs/Enemy");
    ASSERT_NE(root, nullptr);
    root->GetTransform().SetLocalPosition({1.0f, 0.0f, 6.0f});
    // The template position is taken when the enemy is created.
    auto* enemy = root->GetComponent<EnemyController>();
    EXPECT_EQ(enemy->CurrentState(), EnemyState::None);
    EXPECT_FALSE(enemy->IsDead());
    EXPECT_FALSE(enemy->CanAddDamage());

    GameObject* second = Templates::Clone(*root);
    auto* placed = second->GetComponent<EnemyController>();
    placed->Number()->SetNumber(30);
    // The argument is an offset from the template position and not a place in the world: (1, 0, 6)
    // plus (2, 0, 3) gives (3, 0, 9). The number is set beforehand, and the hit points then match
    // its 30.
    placed->BeginMove({2.0f, 0.0f, 3.0f});
    EXPECT_EQ(placed->CurrentState(), EnemyState::Moving);
    EXPECT_EQ(placed->CurrentHitPoint(), 30);
    const Vector3 at = second->GetTransform().Position();
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    EXPECT_NEAR(at.z, 9.0f, 1e-5f);

    // None does not walk, Moving does, Dead stops for good.
    const Vector3 target{3.0f, 0.0f, 0.0f};
    const Vector3 idleStart = enemy->PawnTransform()->Position();
    // The tick after the call matters, because a requested move would show only once physics has
    // run.
    enemy->ManualFixedUpdate(target);
    Tick();
    EXPECT_EQ(enemy->PawnTransform()->Position(), idleStart);

    const Vector3 start = placed->PawnTransform()->Position();
    placed->ManualFixedUpdate(target);
    Tick();
    EXPECT_LT(placed->PawnTransform()->Position().z, start.z);

    // Exactly the 30 points it has, so nothing remains and the enemy dies.
    placed->AddDamage(30);
    EXPECT_EQ(placed->CurrentState(), EnemyState::Dead);
    const Vector3 deadAt = placed->PawnTransform()->Position();
    placed->ManualFixedUpdate(target);
    placed->ManualUpdate();
    Tick();
    EXPECT_EQ(placed->PawnTransform()->Position(), deadAt);
    EXPECT_EQ(placed->CurrentState(), EnemyState::Dead);
}

TEST_F(EnemyTest, WalksItsSpeedPerTickStraightAtTheTarget) {
    struct Case {
        Vector3 target;
        int ticks;
        float expectedDistance;
    };
    // The speed is a distance per tick; the height of the target counts too.
    for (const Case& c :
         {Case{{0.0f, 0.0f, -20.0f}, 50, 50 * 0.01666f},
          Case{{6.0f, 3.0f, -2.0f}, 10, 10 * 0.01666f}, Case{{0.0f, 0.0f, 0.0f}, 20, 0.0f}}) {
        // The enemy starts at the origin. The first case covers 50 * 0.01666 = 0.833 units. The
        // last target is the starting point itself, where there is no direction to walk in and the
        // enemy must stay put.
        EnemyController* enemy = Enemy(10, Vector3(0.0f));
        ASSERT_NE(enemy, nullptr);
        Transform& pawn = *enemy->PawnTransform();
        const Vector3 start = pawn.Position();
        driver->onFixed = [enemy, &c] { enemy->ManualFixedUpdate(c.target); };
        Tick(c.ticks);
        // The callback holds the enemy and the case, so it is cleared before the enemy is
        // destroyed at the end of the pass.
        driver->onFixed = nullptr;
        const Vector3 moved = pawn.Position() - start;
        EXPECT_NEAR(glm::length(moved), c.expectedDistance, 1e-4f);
        // A zero move has no direction to normalize, so the heading is compared only where the
        // enemy was meant to walk.
        if (c.expectedDistance > 0.0f) {
            const Vector3 toward = glm::normalize(c.target - start);
            EXPECT_NEAR(glm::dot(glm::normalize(moved), toward), 1.0f, 1e-5f);
        }
        scene.DestroyImmediate(&enemy->GetGameObject());
    }
}

}  // namespace
}  // namespace combat_test
