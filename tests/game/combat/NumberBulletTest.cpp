/*
 * Follows bullets from the shot to the hit and checks their launch, their turn toward the aim
 * point and the damage they deal. Most of the work goes through Fly, which shoots within a fixed
 * step and records the flight tick by tick, so a test can look up the velocity at a known time. A
 * bullet leaves at its launch velocity, keeps it for the off-track time, then swings round to the
 * aim over the look time. On reaching an enemy that takes damage it reports the hit, subtracts its
 * number and is destroyed; otherwise it flies on. The overlap tests shoot several bullets at once
 * and therefore drive the scene themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/combat/CombatFixture.h"

namespace combat_test {
namespace {

using Game::EnemyController;
using Game::NumberBullet;

// Gives the angle in radians; both vectors must have a length. Rounding can push the dot product
// of two parallel unit vectors slightly past 1, where acos would return NaN, hence the clamp.
float Angle(const Vector3& a, const Vector3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

class BulletTest : public CombatScene {
  protected:
    // Shoots from inside a fixed step, as the player does, and records the bullet's velocity
    // and position after every later step.
    struct Flight {
        // Entry k of this list pairs with entry k of positions: the velocity was set in the step
        // that began at that position. If the bullet is destroyed during a tick, positions ends up
        // one entry longer.
        std::vector<Vector3> velocities;
        std::vector<Vector3> positions;
        std::vector<Vector3> hits;
    };
    Flight Fly(NumberBullet* bullet, EnemyController* enemy, int number, int ticks) {
        Flight flight;
        bullet->OnHitEnemy.Add([&flight](Vector3 at) { flight.hits.push_back(at); });
        // Runs once, in the first Tick of the loop below, while the arguments it captures by
        // reference still exist.
        driver->once = [&] {
            bullet->Shoot(number, enemy->PawnTransform(), enemy->PawnCollider());
        };
        // A hit destroys the bullet, so this reference is tested before the body is read again.
        // The loop also ends there, whatever is left of the tick limit.
        Ref<NumberBullet> alive(bullet);
        auto* body = bullet->GetComponent<Rigidbody>();
        for (int i = 0; i < ticks && alive; ++i) {
            // The position the bullet aims from in the next step.
            flight.positions.push_back(body->Position());
            Tick();
            if (alive) {
                flight.velocities.push_back(body->Velocity());
            }
        }
        return flight;
    }
};

TEST_F(BulletTest, FliesOutTurnsTowardTheEnemyAndHitsItByItsNumber) {
    EnemyController* enemy = Enemy(100, {0.0f, 0.0f, 12.0f});
    ASSERT_NE(enemy, nullptr);
    NumberBullet* bullet = Bullet({0.0f, 0.5f, 0.0f});
    ASSERT_NE(bullet, nullptr);
    // The raw pointer cannot tell whether the bullet still exists, so a reference is taken before
    // the flight to prove that the hit destroyed it.
    Ref<GameObject> bulletObject(&bullet->GetGameObject());
    LogCapture log;
    const Flight flight = Fly(bullet, enemy, 37, 200);
    ASSERT_EQ(flight.hits.size(), 1u);
    EXPECT_EQ(bulletObject.Get(), nullptr);
    // 100 - 37 = 63. The log lines below must appear exactly once, which rules out a bullet that
    // hurts twice while it overlaps the number.
    EXPECT_EQ(enemy->CurrentNumber(), 63);
    EXPECT_EQ(log.Count("[NumberBullet.AddDamageToEnemy] enemy num: 100"), 1);
    EXPECT_EQ(log.Count("[EnemyController.AddDamage] current point: 100, new point: 63"), 1);
    // It left upward, and it was by the enemy's number when it hit.
    ASSERT_FALSE(flight.velocities.empty());
    EXPECT_GT(flight.velocities.front().y, 0.0f);
    const Vector3 number = enemy->PawnTransform()->Position();
    EXPECT_LT(glm::length(flight.hits.front() - number), 3.0f);
    // Well under two seconds at the game's speed.
    EXPECT_LT(flight.velocities.size(), 100u);
}

TEST_F(BulletTest, TurnsFromTheLaunchToTheAimOverTheLookDuration) {
    // With a step of 0.05 s, index k in the recorded flight stands for k * 0.05 s after the shot.
    Time::SetFixedDeltaTime(0.05f);
    // Equal minimum and maximum take the chance out of the launch: (1, 1, 0) at speed 10 is about
    // (7.07, 7.07, 0). It then flies off track for 0.3 s and turns for another 0.3 s.
    const std::string settings = Settings("Turn", {{"_speed", 10},
                                                   {"_bulletOffTrackDuration", 0.3},
                                                   {"_bulletLookTargetDuration", 0.3},
                                                   {"_initialDirectionRandomRangeMin", {1, 1, 0}},
                                                   {"_initialDirectionRandomRangeMax", {1, 1, 0}}});
    EnemyController* enemy = Enemy(100, {0.0f, 0.0f, 40.0f});
    ASSERT_NE(enemy, nullptr);
    NumberBullet* bullet = Bullet({0.0f, 0.5f, 0.0f}, {{"_numberBulletSettings", settings}});
    ASSERT_NE(bullet, nullptr);
    // Sixteen steps are 0.8 s, at most 8 units at this speed, so the bullet cannot reach an enemy
    // 40 units away and all 16 velocities are recorded.
    const Flight flight = Fly(bullet, enemy, 1, 16);
    ASSERT_EQ(flight.velocities.size(), 16u);
    const Vector3 launch = glm::normalize(Vector3(1.0f, 1.0f, 0.0f)) * 10.0f;
    EXPECT_LT(glm::length(bullet->InitialVelocity() - launch), 1e-4f);
    // velocities[k] is set in the step at k fixed steps after the shot.
    for (int k = 1; k <= 5; ++k) {
        // Steps 1 to 5 cover 0.05 s to 0.25 s. Step 6 falls right on the 0.3 s boundary, where
        // rounding could decide either way, so it is left out.
        EXPECT_LT(glm::length(flight.velocities[static_cast<size_t>(k)] - launch), 1e-3f) << k;
    }
    const Vector3 aim = bullet->AimPosition();
    // At 0.45 s the heading is half-way round from the launch to the aim, at full speed.
    const Vector3 half = flight.velocities[9];
    // Index 9 is 0.45 s, and (0.45 - 0.3) / 0.3 = 0.5 of the turn. The direction to the aim
    // changes as the bullet moves, so it is measured from where that step began.
    const Vector3 toAim = aim - flight.positions[9];
    EXPECT_NEAR(Angle(half, launch), 0.5f * Angle(launch, toAim), 2e-3f);
    // The two part angles add up to the whole only if the heading lies on the arc between launch
    // and aim, so a turn that strays sideways fails here.
    EXPECT_NEAR(Angle(half, launch) + Angle(half, toAim), Angle(launch, toAim), 2e-3f);
    EXPECT_NEAR(glm::length(half), 10.0f, 1e-3f);
    // From 0.6 s on it flies straight at the aim point.
    for (size_t k = 12; k < flight.velocities.size(); ++k) {
        // Index 12 is 0.6 s, the end of the turn. From there the direction is measured anew from
        // each position.
        EXPECT_LT(Angle(flight.velocities[k], aim - flight.positions[k]), 1e-3f) << k;
        EXPECT_NEAR(glm::length(flight.velocities[k]), 10.0f, 1e-3f) << k;
    }
}

TEST_F(BulletTest, LaunchAndAimFollowTheirRanges) {
    struct Case {
        json min, max;
        bool still;  // zero range: no launch velocity
    };
    const std::string same = Settings("Same", {{"_speed", 8},
                                               {"_initialDirectionRandomRangeMin", {0, 2, 1}},
                                               {"_initialDirectionRandomRangeMax", {0, 2, 1}}});
    // Names no direction range, in contrast to the settings above. The checks below expect such a
    // bullet to get no launch velocity at all.
    const std::string zero = Settings("Zero", {{"_speed", 8}});
    EnemyController* enemy = Enemy(100, {3.0f, 0.0f, 20.0f});
    ASSERT_NE(enemy, nullptr);
    // The collider's centre is added as it is, without the number's scale.
    const Vector3 expectedAim =
        enemy->PawnTransform()->Position() + enemy->PawnCollider()->Center();
    std::vector<Vector3> launches;
    for (int i = 0; i < 3; ++i) {
        for (const std::string& settings : {same, zero}) {
            // A different starting point in each round, so the launches compared at the end must
            // not depend on where the bullet was.
            NumberBullet* bullet =
                Bullet({0.0f, 0.5f, float(i)}, {{"_numberBulletSettings", settings}});
            ASSERT_NE(bullet, nullptr);
            const Flight flight = Fly(bullet, enemy, 1, 3);
            // Zero landing ranges aim at the number's position plus its collider centre.
            EXPECT_LT(glm::length(bullet->AimPosition() - expectedAim), 1e-5f);
            if (settings == same) {
                launches.push_back(bullet->InitialVelocity());
                EXPECT_NEAR(glm::length(flight.velocities.back()), 8.0f, 1e-3f);
            } else {
                EXPECT_EQ(bullet->InitialVelocity(), Vector3(0.0f));
                // Without a launch velocity the bullet stays where it is, although it has a target
                // to turn to.
                EXPECT_LT(glm::length(flight.velocities.back()), 1e-6f);
                EXPECT_LT(glm::length(flight.positions.back() - flight.positions.front()), 1e-5f);
            }
        }
    }
    for (const Vector3& launch : launches) {
        // The direction is normalized before the speed is applied: (0, 2, 1) at speed 8 becomes
        // about (0, 7.16, 3.58).
        EXPECT_LT(glm::length(launch - glm::normalize(Vector3(0, 2, 1)) * 8.0f), 1e-4f);
    }
}

TEST_F(BulletTest, ZeroBulletHitsWithoutHurtingAndTwoBulletsInOneStepBothHurt) {
    EnemyController* enemy = Enemy(50, {0.0f, 0.0f, 5.0f});
    ASSERT_NE(enemy, nullptr);
    // The bullets start on the number itself, so they touch it at once and the test need not wait
    // for a flight.
    const Vector3 onNumber =
        enemy->PawnTransform()->Position() + enemy->PawnCollider()->Center() * 2.5f;
    int hits = 0;
    std::vector<Ref<GameObject>> objects;
    std::vector<std::pair<NumberBullet*, int>> shots;
    for (int number : {0, 7, 5}) {
        NumberBullet* bullet = Bullet(onNumber);
        ASSERT_NE(bullet, nullptr);
        bullet->OnHitEnemy.Add([&hits](Vector3) { ++hits; });
        objects.emplace_back(&bullet->GetGameObject());
        shots.emplace_back(bullet, number);
    }
    // The three shots share one fixed step, so the enemy has to take separate hits that arrive
    // together.
    driver->once = [&] {
        for (auto& [bullet, number] : shots) {
            bullet->Shoot(number, enemy->PawnTransform(), enemy->PawnCollider());
        }
    };
    Tick(2);
    EXPECT_EQ(hits, 3);
    // 50 - 0 - 7 - 5 = 38. The zero bullet still counts among the three hits and is destroyed like
    // the others.
    EXPECT_EQ(enemy->CurrentNumber(), 38);
    for (const auto& object : objects) {
        EXPECT_EQ(object.Get(), nullptr);
    }
}

TEST_F(BulletTest, PassesThroughAnEnemyThatTakesNoDamageAndThingsThatAreNotEnemies) {
    EnemyController* enemy = Enemy(50, {0.0f, 0.0f, 5.0f});
    ASSERT_NE(enemy, nullptr);
    enemy->SetReceiveDamageEnabled(false);
    const Vector3 onNumber =
        enemy->PawnTransform()->Position() + enemy->PawnCollider()->Center() * 2.5f;
    // A plain block tagged "Number" sits where the second bullet starts.
    GameObject* block = Instantiate("Prefabs/NumberBlock");
    ASSERT_NE(block, nullptr);
    // Kinematic, so neither gravity nor the bullet moves the block away from the place where the
    // two overlap.
    block->GetComponent<Rigidbody>()->SetIsKinematic(true);
    block->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    int hits = 0;
    std::vector<Ref<NumberBullet>> bullets;
    for (const Vector3& at : {onNumber, Vector3(10.0f, 0.2f, 0.0f)}) {
        NumberBullet* bullet = Bullet(at);
        ASSERT_NE(bullet, nullptr);
        bullet->OnHitEnemy.Add([&hits](Vector3) { ++hits; });
        bullets.emplace_back(bullet);
    }
    driver->once = [&] {
        for (auto& bullet : bullets) {
            bullet->Shoot(9, enemy->PawnTransform(), enemy->PawnCollider());
        }
    };
    Tick(3);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(enemy->CurrentNumber(), 50);
    for (const auto& bullet : bullets) {
        // A bullet that hits nothing it can hurt is not used up; both must still exist after three
        // ticks of overlap.
        EXPECT_NE(bullet.Get(), nullptr);
    }
}

TEST(SlerpVector, TurnsAlongTheArcAndBlendsLengths) {
    const Vector3 a{2.0f, 0.0f, 0.0f};
    const Vector3 b{0.0f, 4.0f, 0.0f};
    // Length and direction blend separately: halfway between 2 and 4 the length is 3, and halfway
    // through the right angle the turn is 45 degrees. A plain linear blend would give (1, 2, 0),
    // which is too short and turned too far.
    const Vector3 mid = Game::SlerpVector(a, b, 0.5f);
    EXPECT_NEAR(glm::length(mid), 3.0f, 1e-5f);
    EXPECT_NEAR(Angle(mid, a), 0.25f * 3.14159265f, 1e-5f);
    EXPECT_LT(glm::length(Game::SlerpVector(a, b, 1.0f) - b), 1e-5f);
    // A share above 1 stops at the end vector and does not turn past it.
    EXPECT_LT(glm::length(Game::SlerpVector(a, b, 2.0f) - b), 1e-5f);
    // From or to nothing the blend is linear; opposite vectors still turn at constant length.
    EXPECT_LT(glm::length(Game::SlerpVector(Vector3(0.0f), b, 0.25f) - b * 0.25f), 1e-6f);
    // Opposite vectors define no plane to turn in. The test fixes only the length of 2 and the
    // right angle to the start, not which perpendicular is chosen.
    const Vector3 back = Game::SlerpVector(a, -a, 0.5f);
    EXPECT_NEAR(glm::length(back), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(back, a), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace combat_test
