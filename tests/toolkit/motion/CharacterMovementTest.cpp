/*
 * Checks how an eased glide, a velocity-driven walk and a pitch clamp behave in a small physics
 * scene. The fixture registers the component types and lays the ground; Build makes the character
 * from a JSON node, and the tests give it directions and advance it with Tick. CharactorMovement
 * and CharacterMovement are separate classes despite the near-identical spelling: the first eases
 * toward a target pose, the second drives its rigidbody's velocity. Registration has to come
 * before Build, which finds components by their type names.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/motion/CharacterMovement.h"
#include "toolkit/motion/RegisterMotion.h"

namespace {

using namespace platform;
using Utilities::CharacterMovement;
using Utilities::CharactorMovement;
using Utilities::FPSController;

class MovementScene : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterMotionComponents();
        GameObject* ground = scene.CreateObject("Ground");
        // The box is 1 thick and centred at -0.5, so its top face lies at y = 0.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Slightly longer than one fixed step, so rounding cannot leave the frame short of it.
            // The excess is a ten-thousandth of a step, far from adding up to a second step over
            // the tick counts used here.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    GameObject* Build(const nlohmann::json& component) {
        // A box 1 high centred at y = 0.5 stands exactly on the ground.
        const nlohmann::json node = {{"name", "Character"},
                                     {"position", {0, 0.5, 0}},
                                     {"components",
                                      {{{"type", "Rigidbody"}},
                                       {{"type", "BoxCollider"}, {"_size", {0.5, 1, 0.5}}},
                                       component}}};
        return Templates::Build(scene, node, "Character.json", nullptr);
    }
    Scene scene;
};

TEST_F(MovementScene, CharactorHeadingsFollowTheDirectionAsTheyAreMeasured) {
    struct Case {
        Vector3 forward;
        float degrees;
    };
    // Degrees run from +Z toward +X. The last heading could equally be written 180: both are the
    // same rotation. No tick is needed, since Move sets the target rotation at once.
    const Case cases[] = {
        {{0, 0, 1}, 0.0f}, {{1, 0, 0}, 90.0f}, {{-1, 0, 0}, -90.0f}, {{0, 0, -1}, -180.0f}};
    GameObject* o = Build({{"type", "CharactorMovement"}});
    auto* movement = o->GetComponent<CharactorMovement>();
    for (const Case& c : cases) {
        movement->Move(c.forward);
        EXPECT_LT(Quat::Angle(movement->TargetRotation(), Quat::AngleAxis(c.degrees, Vec3::Up)),
                  0.01f)
            << c.degrees;
    }
}

TEST_F(MovementScene, ACharactorEasesIntoItsGlideAndKeepsGlidingAfterStop) {
    GameObject* o = Build({{"type", "CharactorMovement"},
                           {"_movePositionSpeedX", 4},
                           {"_movePositionSpeedZ", 4},
                           {"_chasePositionSpeed", 0.5},
                           {"_chaseRotationSpeed", 0.2},
                           {"_positionLerpRateDeltaMultiplier", 0.1}});
    // Kinematic, so that neither gravity nor contacts add to the movement being measured.
    o->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* movement = o->GetComponent<CharactorMovement>();
    movement->Move({1, 0, 0});
    // The target is the start plus the direction scaled per axis: 0 + 1 * 4 = 4.
    const Vector3 target = movement->TargetPosition();
    EXPECT_NEAR(target.x, 4.0f, 1e-5f);
    float previousRate = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Tick();
        EXPECT_GT(movement->ApproachRate(), previousRate);
        previousRate = movement->ApproachRate();
    }
    const float x = movement->Position().x;
    EXPECT_GT(x, 0.5f);
    // Moved by the glide alone: nothing else moved it between ticks.
    EXPECT_EQ(movement->Velocity(), Vector3(0.0f));
    // After the loop previousRate holds the peak rate. Stop does not halt the glide: the rate
    // falls from that peak while the position still creeps forward, without passing the target.
    movement->Stop();
    Tick(10);
    EXPECT_GT(movement->Position().x, x);
    EXPECT_LT(movement->ApproachRate(), previousRate);
    EXPECT_LT(movement->Position().x, target.x + 1e-4f);
    // Turned toward the heading of 90 degrees.
    EXPECT_LT(Quat::Angle(movement->Rotation(), Quat::AngleAxis(90, Vec3::Up)), 5.0f);
    movement->ResetInitialTransform();
    EXPECT_LT(Vec3::Distance(movement->Position(), {0, 0.5f, 0}), 1e-5f);
}

TEST_F(MovementScene, ACharacterWalksAlongItsFacingAndHaltsWhenStopped) {
    GameObject* o = Build(
        {{"type", "CharacterMovement"}, {"_movePositionSpeedX", 2}, {"_movePositionSpeedZ", 3}});
    auto* movement = o->GetComponent<CharacterMovement>();
    // In the air, so that no friction takes from the velocity it is given.
    movement->SetPosition({0, 50, 0});
    movement->MoveTo({0, 0, 1});
    // 30 ticks of 0.02 s are 0.6 s: about 1.8 along z at speed 3. The fall has to show in y as
    // well, so the walk must leave the vertical velocity to gravity.
    Tick(30);
    EXPECT_NEAR(movement->Body()->Velocity().z, 3.0f, 1e-3f);
    EXPECT_NEAR(movement->Body()->Velocity().x, 0.0f, 1e-3f);
    EXPECT_GT(movement->WorldPosition().z, 1.0f);
    EXPECT_LT(movement->Body()->Velocity().y, -2.0f);
    EXPECT_EQ(movement->Body()->Constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    movement->MoveTo({-1, 0, 0});
    Tick();
    // Movement along x uses the X speed, 2, and the new direction takes effect within one tick.
    EXPECT_NEAR(movement->Body()->Velocity().x, -2.0f, 1e-3f);
    movement->Stop();
    Tick();
    EXPECT_NEAR(movement->Body()->Velocity().x, 0.0f, 1e-3f);
    // Freezing makes the body kinematic for good.
    movement->Freeze();
    Tick();
    EXPECT_TRUE(movement->Body()->IsKinematic());
    EXPECT_FALSE(movement->Body()->UseGravity());
    EXPECT_EQ(movement->Body()->Constraints(), RigidbodyConstraints::None);
}

TEST_F(MovementScene, ThePitchIsClampedToItsLimits) {
    GameObject* o = scene.CreateObject("Player");
    auto* fps = o->AddComponent<FPSController>();
    struct Case {
        float pitch;
        float expected;
    };
    const Case cases[] = {{120.0f, 90.0f}, {-100.0f, -90.0f}, {45.0f, 45.0f}};
    for (const Case& c : cases) {
        // Normalized first, because the angle between two quaternions is only meaningful for unit
        // ones.
        const Quaternion clamped =
            glm::normalize(fps->ClampRotation(Quat::AngleAxis(c.pitch, Vec3::Right)));
        EXPECT_LT(Quat::Angle(clamped, Quat::AngleAxis(c.expected, Vec3::Right)), 0.01f) << c.pitch;
    }
}

}  // namespace
