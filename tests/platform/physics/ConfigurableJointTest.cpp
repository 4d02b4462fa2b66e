/*
 * Exercises the joint by hanging boxes from it, stepping the scene and checking where the bodies
 * end up. Hang pins the three linear axes and leaves rotation free, which makes a ball joint; the
 * tests then lock, limit or drive the angular axes, join a second body or overload the joint. Most
 * settings are made before the first tick, while the read-back test also changes a drive on a
 * joint that is already built. Outcomes are judged by physical position and angle, so the
 * tolerances allow for solver error.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class JointScene : public PhysicsScene {
  protected:
    // The anchor is in the box's own space: a box at (0.3, 0, 0) with anchor (-0.3, 0, 0) pivots
    // about the world origin. Without a connected body the joint holds the box to the world.
    ConfigurableJoint* Hang(GameObject* box, const Vector3& anchor) {
        auto* joint = box->AddComponent<ConfigurableJoint>();
        joint->SetAnchor(anchor);
        for (int axis = 0; axis < 3; ++axis) {
            joint->SetLinearMotion(axis, ConfigurableJointMotion::Locked);
        }
        return joint;
    }
};

TEST_F(JointScene, LockedLinearMotionMakesAPendulumAroundTheAnchor) {
    GameObject* bob = Box("Bob", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    Hang(bob, {0, 1, 0});
    Tick();
    // By energy, 3 units a second lifts the bob about 9 / (2 * 9.81) = 0.46, which on a radius of
    // 1 is a swing of nearly 60 degrees, well past the 0.5 sideways checked below.
    bob->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    float lowest = 10.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Tick();
        const Vector3 p = bob->GetTransform().Position();
        EXPECT_NEAR(glm::length(p - Vector3(0, 1, 0)), 1.0f, 0.02f);
        lowest = std::min(lowest, p.y);
        farthest = std::max(farthest, std::abs(p.x));
    }
    EXPECT_GT(farthest, 0.5f);
    // The start is the bottom of the circle, so the bob may dip below y = 0 only by solver error.
    EXPECT_GT(lowest, -0.02f);
}

TEST_F(JointScene, FullyLockedBodyHangsInPlace) {
    GameObject* box = Box("Box", {2, 3, 0}, {1, 1, 1}, true);
    auto* joint = Hang(box, {0, 0.5f, 0});
    for (int axis = 0; axis < 3; ++axis) {
        joint->SetAngularMotion(axis, ConfigurableJointMotion::Locked);
    }
    // Two seconds of free fall would be nearly 20 units, so staying within 0.02 proves the joint
    // carries the box.
    Tick(100);
    EXPECT_NEAR(box->GetTransform().Position().y, 3.0f, 0.02f);
    EXPECT_TRUE(joint->IsBuilt());
}

TEST_F(JointScene, JointTooWeakForItsLoadBreaksOnce) {
    GameObject* box = Box("Box", {0, 3, 0}, {1, 1, 1}, true);
    box->GetComponent<Rigidbody>()->SetMass(10.0f);
    auto* joint = Hang(box, {0, 0.5f, 0});
    // The load is about 10 * 9.81 = 98, far above this limit, so the weight alone breaks the
    // joint.
    joint->SetBreakForce(5.0f);
    int breaks = 0;
    float strength = 0.0f;
    joint->OnBreak.Add([&](float s) {
        ++breaks;
        strength = s;
    });
    Tick(60);
    EXPECT_EQ(breaks, 1);
    // The callback gets the break force that was set, not the load that exceeded it.
    EXPECT_FLOAT_EQ(strength, 5.0f);
    // Breaking removes the component, so the joint pointer must not be used after the ticks.
    EXPECT_EQ(box->GetComponent<ConfigurableJoint>(), nullptr);
    EXPECT_LT(box->GetTransform().Position().y, 0.0f);
}

TEST_F(JointScene, AngularDrivePullsTowardTheTargetRotation) {
    // With no gravity and the anchor at the box's centre, the drives alone turn the boxes.
    PhysicsWorld::Of(scene).SetGravity({0, 0, 0});
    const Quaternion targets[] = {Quat::AngleAxis(40.0f, Vec3::Right),
                                  Quat::AngleAxis(-30.0f, Vec3::Up),
                                  Quat::AngleAxis(25.0f, Vec3::Forward), Quat::Euler(20, 30, 10)};
    float x = 0.0f;
    std::vector<std::pair<GameObject*, Quaternion>> boxes;
    for (const Quaternion& target : targets) {
        GameObject* box = Box("Box", {x, 0, 0}, {1, 1, 1}, true);
        x += 3.0f;
        auto* joint = Hang(box, {0, 0, 0});
        joint->SetAngularXDrive(JointDrive{200.0f, 20.0f});
        joint->SetAngularYZDrive(JointDrive{200.0f, 20.0f});
        joint->SetTargetRotation(target);
        boxes.emplace_back(box, target);
    }
    Tick(300);
    for (const auto& [box, target] : boxes) {
        const Quaternion r = box->GetTransform().Rotation();
        // The absolute value is needed because q and -q are the same rotation. The dot product is
        // the cosine of half the angle between them, so 0.9995 allows an error of about 3.6
        // degrees.
        EXPECT_GT(std::abs(glm::dot(r, target)), 0.9995f)
            << glm::degrees(glm::angle(r)) << " about " << glm::axis(r).x << ", " << glm::axis(r).y
            << ", " << glm::axis(r).z;
    }
}

TEST_F(JointScene, ConnectedBodiesKeepTheirDistanceAndBodilessJointsWarn) {
    GameObject* a = Box("A", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, true);
    GameObject* b = Box("B", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, true);
    // The anchor lies at (0.5, 2, 0), halfway between the two boxes.
    auto* joint = Hang(b, {-0.5f, 0, 0});
    joint->SetConnectedBody(a->GetComponent<Rigidbody>());
    a->GetComponent<Rigidbody>()->SetVelocity({0, 0, 2});
    Tick(60);
    EXPECT_NEAR(glm::distance(a->GetTransform().Position(), b->GetTransform().Position()), 1.0f,
                0.05f);
    // The pair hangs on nothing, so it must fall; a joint still tied to the world would hold it
    // up.
    EXPECT_LT(a->GetTransform().Position().y, 0.0f);

    // The capture must exist before the tick that tries to build the joint and logs the warning.
    LogCapture log;
    scene.CreateObject("Alone")->AddComponent<ConfigurableJoint>();
    Tick();
    EXPECT_TRUE(log.Contains("[ConfigurableJoint.Build] Alone needs an enabled dynamic Rigidbody"));
    scene.Destroy(a);
    Tick(5);
    // The joint now holds B to the world where it was.
    EXPECT_TRUE(joint->IsBuilt());
}

TEST_F(JointScene, SettingsReadBackSoOneDriveValueChangesAndTheOthersStay) {
    GameObject* bob = Box("Bob", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    ConfigurableJoint* joint = Hang(bob, {0, 1, 0});
    joint->SetAngularMotion(1, ConfigurableJointMotion::Limited);
    joint->SetAngularXLimits(30.0f, -20.0f);
    // The sign is dropped: the limit reads back as 15.
    joint->SetAngularYLimit(-15.0f);
    joint->SetAngularXDrive({800.0f, 40.0f});
    joint->SetAngularYZDrive({600.0f, 30.0f});
    // This tick builds the joint, so the drive change that follows reaches a live one.
    Tick();
    JointDrive drive = joint->AngularXDrive();
    drive.positionSpring = 100.0f;
    joint->SetAngularXDrive(drive);
    EXPECT_EQ(joint->AngularXDrive().positionSpring, 100.0f);
    EXPECT_EQ(joint->AngularXDrive().positionDamper, 40.0f);
    EXPECT_EQ(joint->AngularYZDrive().positionSpring, 600.0f);
    EXPECT_EQ(joint->AngularYZDrive().positionDamper, 30.0f);
    EXPECT_EQ(joint->LinearMotion(0), ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->AngularMotion(1), ConfigurableJointMotion::Limited);
    EXPECT_EQ(joint->AngularMotion(2), ConfigurableJointMotion::Free);
    // There is no axis 3; an index out of range reads as Free.
    EXPECT_EQ(joint->AngularMotion(3), ConfigurableJointMotion::Free);
    EXPECT_EQ(joint->LowAngularXLimit(), -20.0f);
    EXPECT_EQ(joint->HighAngularXLimit(), 30.0f);
    EXPECT_EQ(joint->AngularYLimit(), 15.0f);
    EXPECT_TRUE(joint->IsBuilt());
}

TEST_F(JointScene, ServoDrivesHoldALightLimbOutAgainstGravity) {
    // A light arm held out level from a fixed shoulder: Bullet softens a spring that stiff until
    // the arm sags, a servo holds it.
    float sag[2] = {0.0f, 0.0f};
    for (int servo = 0; servo < 2; ++servo) {
        GameObject* arm = Box("Arm", {0.3f, 0, 0}, {0.6f, 0.1f, 0.1f}, true);
        arm->GetComponent<Rigidbody>()->SetMass(0.5f);
        ConfigurableJoint* joint = Hang(arm, {-0.3f, 0, 0});
        joint->SetDrivesAsServos(servo == 1);
        joint->SetAngularXDrive({300.0f, 5.0f});
        joint->SetAngularYZDrive({300.0f, 5.0f});
        Tick(100);
        sag[servo] = Vec3::Angle(arm->GetTransform().Right(), Vector3(1, 0, 0));
        // The arm must be gone at once, since the next one is created in the same place.
        scene.DestroyImmediate(arm);
    }
    EXPECT_GT(sag[0], 5.0f);
    // The weight pulls at the shoulder with a torque of about 0.5 * 9.81 * 0.3 = 1.5.
    EXPECT_LT(sag[1], 1.0f);
}

}  // namespace
}  // namespace physics_test
