// What the fight shows without changing how it plays: hits flash and knock the enemy back, its
// number stays on a plate above the shots, shots fan out low and converge, and bullets removed in
// flight leave a puff.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/combat/BulletPuff.h"
#include "game/combat/EnemyLook.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "tests/game/combat/CombatFixture.h"

namespace combat_test {
namespace {

using Game::EnemyController;
using Game::EnemyLook;

class CombatLooksTest : public CombatScene {
  protected:
    // Reads the red channel of the emission override in the part's property block. A block without
    // that override counts as 0, so a part that was never lit and one whose flash has been cleared
    // compare alike.
    static float Emission(const GameObject& part) {
        MaterialPropertyBlock block;
        part.GetComponent<MeshRenderer>()->GetPropertyBlock(block);
        Color c;
        return block.Properties().TryGetColor(ShaderProperty::EmissionColor(), c) ? c.r : 0.0f;
    }
};

TEST_F(CombatLooksTest, AHitFlashesAndKnocksTheBodyBackThenItSettles) {
    EnemyController* enemy = Enemy(100, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(enemy, nullptr);
    auto* look = enemy->GetComponent<EnemyLook>();
    ASSERT_NE(look, nullptr);
    GameObject& torso = enemy->GetGameObject()
                            .GetTransform()
                            .Find("EnemyNumber/Body/Robot/Hips/Spine/Chest/ChestMesh")
                            ->GetGameObject();
    Transform& body = *enemy->GetGameObject().GetTransform().Find("EnemyNumber/Body");
    // Taken before the hit, so the comparison at the end would show any drift the knock-back gave
    // the collider.
    const Vector3 colliderCentre = enemy->PawnCollider()->Center();

    enemy->AddDamage(10);
    // Both timers start inside AddDamage itself, before any frame has run. The glow and the lean
    // are checked only after the next frame.
    EXPECT_GT(look->FlashRemaining(), 0.0f);
    EXPECT_GT(look->KnockBackRemaining(), 0.0f);
    scene.RunFrame(0.01f);
    EXPECT_GT(Emission(torso), 0.1f) << "the body lights up";
    EXPECT_GT(body.LocalEulerAngles().x, 1.0f) << "and leans back";
    EXPECT_GT(body.LocalPosition().z, 0.0f);
    // Thirty frames of 0.02 s give 0.6 s on top of the first 0.01 s. The flash timer must by then
    // be exactly zero, not merely small, while the pose and the glow may keep a rounding error.
    for (int i = 0; i < 30; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_EQ(look->FlashRemaining(), 0.0f);
    EXPECT_NEAR(Emission(torso), 0.0f, 1e-6f);
    EXPECT_NEAR(body.LocalPosition().z, 0.0f, 1e-6f);
    EXPECT_EQ(enemy->CurrentNumber(), 90);
    // Looks never touch what plays: the number's collider is the number's own, where it was.
    EXPECT_EQ(enemy->PawnCollider()->Size(), Vector3(enemy->Number()->ModelWidth(), 0.5f, 0.3f));
    EXPECT_EQ(enemy->PawnCollider()->Center(), colliderCentre);
}

TEST_F(CombatLooksTest, TheNumberSitsOnAPlateAboveTheBodyThatGoesWhenItBreaks) {
    EnemyController* enemy = Enemy(12345, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(enemy, nullptr);
    Transform& root = enemy->GetGameObject().GetTransform();
    Transform* plate = root.Find("EnemyNumber/Plate");
    Transform* digits = root.Find("EnemyNumber/AngleOffset");
    Transform* head = root.Find("EnemyNumber/Body/Robot/Hips/Spine/Chest/Head/HeadMesh");
    ASSERT_NE(plate, nullptr);
    scene.RunFrame(0.02f);
    // The mesh is treated as one unit tall and centred on its position, so half its world scale
    // reaches the top of the head.
    const float headTop = head->Position().y + head->LossyScale().y * 0.5f;
    // Digits span 0.5 units below their pivot, in the number's scale.
    const float digitsBottom = digits->Position().y - 0.5f * digits->LossyScale().y;
    EXPECT_GT(digitsBottom, headTop) << "the hit points stand clear of the body";
    // Both sides are in the number's local units: the plate follows the width of the digits and
    // adds 0.3 in total, whatever number is shown.
    EXPECT_NEAR(plate->LocalScale().x, enemy->Number()->ModelWidth() + 0.3f, 1e-4f);
    EXPECT_GT(plate->Position().z, digits->Position().z) << "behind the digits";
    EXPECT_TRUE(plate->GetGameObject().ActiveSelf());
    // 20000 is more than the 12345 points, so one hit kills. The plate has to be hidden by the
    // time AddDamage returns, as no frame runs before the check.
    enemy->AddDamage(20000);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_FALSE(plate->GetGameObject().ActiveSelf());
}

TEST_F(CombatLooksTest, ALevelsVariantChangesColourSizeAndPartsButNotTheCollider) {
    EnemyController* enemy = Enemy(50, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(enemy, nullptr);
    auto* look = enemy->GetComponent<EnemyLook>();
    Transform& root = enemy->GetGameObject().GetTransform();
    // The collider size and the digits' pivot are saved before the look changes, because the
    // checks below compare against the unmodified enemy.
    const Vector3 colliderSize = enemy->PawnCollider()->Size();
    const float pivot = root.Find("EnemyNumber/AngleOffset")->LocalPosition().y;
    look->SetBodyColors(Color(0.1f, 0.2f, 0.3f), Color(0.0f, 0.1f, 0.2f));
    look->SetBodySize(1.3f);
    look->ShowVariant("Crown");
    EXPECT_TRUE(root.Find("EnemyNumber/Body/Variants/Crown")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(root.Find("EnemyNumber/Body/Variants/Armor")->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(root.Find("EnemyNumber/Body")->LocalScale().x, 1.3f);
    // The digits move up by the same factor as the body grows, which keeps the number above a
    // taller enemy.
    EXPECT_FLOAT_EQ(root.Find("EnemyNumber/AngleOffset")->LocalPosition().y, pivot * 1.3f);
    MaterialPropertyBlock block;
    root.Find("EnemyNumber/Body/Robot/Hips/Spine/Chest/ChestMesh")
        ->GetGameObject()
        .GetComponent<MeshRenderer>()
        ->GetPropertyBlock(block);
    Color base;
    ASSERT_TRUE(block.Properties().TryGetColor(ShaderProperty::BaseColor(), base));
    // Blue is 0.3 in the first colour and 0.2 in the second, so this channel also proves that the
    // chest takes the first one.
    EXPECT_FLOAT_EQ(base.b, 0.3f);
    EXPECT_EQ(enemy->PawnCollider()->Size(), colliderSize);
}

TEST_F(CombatLooksTest, TheGamesShotsFanOutLowAndConvergeOnTheEnemy) {
    // Twenty shots of 1 leave this enemy alive, so the target and its collider stay in place for
    // the whole loop.
    EnemyController* enemy = Enemy(1000000, {0.0f, 0.0f, 10.0f});
    ASSERT_NE(enemy, nullptr);
    const float plateBottom =
        enemy->GetGameObject().GetTransform().Find("EnemyNumber/Plate")->Position().y -
        0.32f * 2.5f;
    // A fixed seed makes the spread of the twenty shots the same on every run.
    Random::Seed(3);
    int hits = 0;
    float highest = 0.0f;
    for (int shot = 0; shot < 20; ++shot) {
        Game::NumberBullet* bullet = Bullet({0.0f, 0.5f, 0.0f});
        ASSERT_NE(bullet, nullptr);
        bullet->OnHitEnemy.Add([&hits](Vector3) { ++hits; });
        // The shot is fired by the driver during the next Tick. The lambda captures locals of this
        // loop pass by reference, so it must run before the pass ends.
        driver->once = [&] { bullet->Shoot(1, enemy->PawnTransform(), enemy->PawnCollider()); };
        // The bullet is destroyed when it hits. This reference then turns false, and both the loop
        // and the reads through the raw body pointer depend on it.
        Ref<Game::NumberBullet> alive(bullet);
        auto* body = bullet->GetComponent<Rigidbody>();
        // The limit of 100 ticks turns a shot that misses into a failed expectation instead of an
        // endless loop.
        for (int tick = 0; tick < 100 && alive; ++tick) {
            Tick();
            if (alive) {
                highest = std::max(highest, body->Position().y);
                EXPECT_GT(body->Velocity().z, 0.0f) << "shot " << shot << " heads for the enemy";
            }
        }
        EXPECT_FALSE(alive) << "shot " << shot << " reached the enemy";
    }
    EXPECT_EQ(hits, 20);
    EXPECT_LT(highest, plateBottom) << "no shot flies over the enemy's number";
}

TEST_F(CombatLooksTest, ABulletRemovedInFlightLeavesAPuffThatGoesAway) {
    Game::NumberBullet* bullet = Bullet({1.0f, 2.0f, 3.0f});
    ASSERT_NE(bullet, nullptr);
    GameObject* puff = bullet->LeavePuff();
    ASSERT_NE(puff, nullptr);
    Ref<GameObject> alive(puff);
    EXPECT_EQ(puff->GetTransform().Position(), Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(puff->GetComponent<Game::BulletPuff>(), nullptr);
    auto* particles = puff->GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // The puff has to outlive the bullet that left it, so the bullet goes first and the puff is
    // followed through its own reference.
    scene.Destroy(&bullet->GetGameObject());
    // A look only: it draws nothing from the shared random numbers.
    const std::uint32_t next = [] {
        // Records the first number that seed 9 yields. The same seed is set again below, so if the
        // puff drew even one shared number while playing, the final comparison would see a later
        // value of the sequence.
        Random::Seed(9);
        return Random::NextUInt();
    }();
    Random::Seed(9);
    scene.RunFrame(0.02f);
    EXPECT_GT(particles->ParticleCount(), 0);
    // At most 40 more frames of 0.02 s, or 0.8 s, are allowed for the puff to remove itself. The
    // loop ends early once the reference is empty.
    for (int i = 0; i < 40 && alive; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_FALSE(alive) << "gone after its lifetime";
    EXPECT_EQ(Random::NextUInt(), next);
}

}  // namespace
}  // namespace combat_test
