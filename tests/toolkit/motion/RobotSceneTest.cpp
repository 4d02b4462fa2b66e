// The robot's shipped data in headless scenes on the fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/motion/ActiveRagdoll.h"
#include "toolkit/motion/RagdollController.h"

namespace {

using namespace platform;
using Utilities::ActiveRagdollController;
using Utilities::HumanoidIKController;
using Utilities::IKControlInfo;
using Utilities::RagdollController;

// Loads the real prefabs, so these tests fail when the data changes as well as when the code does.
// Several limits below are tuned to the prefabs' sizes and masses.
class RobotScene : public ::testing::Test {
  protected:
    // The prefabs name components from across the program, so the whole set is registered. The
    // asset root is built from a source directory fixed at compile time, which makes the tests
    // independent of the working directory.
    void SetUp() override {
        RegisterAllComponents();
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    // Instantiates a prefab and moves it into place. A line logged while loading counts as a
    // failure, but not one that stops the test, and the result can be null, so callers assert on
    // it before use. The capture ends with this method; later messages are not checked.
    GameObject* Load(const std::string& path, const Vector3& at) {
        std::string error;
        LogCapture log;
        GameObject* o = Templates::Instantiate(scene, path, nullptr, &error);
        EXPECT_NE(o, nullptr) << error;
        for (const auto& line : log.Lines()) {
            ADD_FAILURE() << path << ": " << line.text;
        }
        if (o != nullptr) {
            o->GetTransform().SetPosition(at);
        }
        return o;
    }
    void Ground() {
        GameObject* ground = scene.CreateObject("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        // Centred at y = -0.5 and 1 thick, so the surface is at y = 0; it reaches 30 from the
        // origin in each horizontal direction.
        ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    }
    Scene scene;
};

TEST_F(RobotScene, WalkingFeetReachTheirIKGoals) {
    GameObject* robot = Load("Prefabs/Robot", {0, 0, 0});
    ASSERT_NE(robot, nullptr);
    auto* animator = robot->GetComponent<Animator>();
    ASSERT_TRUE(animator->HasClip("Walk"));
    animator->Play("Walk");
    // A step under each foot and a knee hint ahead of it.
    auto target = [&](const char* name, Vector3 at) {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        return &o->GetTransform();
    };
    std::vector<IKControlInfo> infos(2);
    infos[0].AvatorIKGoal = AvatarIKGoal::LeftFoot;
    infos[0].AvatorIKHint = AvatarIKHint::LeftKnee;
    infos[0].IKGoalTarget = target("LeftStep", {-0.14f, 0.3f, 0.15f});
    infos[0].IKHintTarget = target("LeftKneeHint", {-0.14f, 0.6f, 1.0f});
    infos[1].AvatorIKGoal = AvatarIKGoal::RightFoot;
    infos[1].AvatorIKHint = AvatarIKHint::RightKnee;
    infos[1].IKGoalTarget = target("RightStep", {0.14f, 0.1f, -0.1f});
    infos[1].IKHintTarget = target("RightKneeHint", {0.14f, 0.6f, 1.0f});
    // With no rotation weight the right foot keeps the animated rotation, so only the left foot's
    // rotation is compared at the end.
    infos[1].RotationWeight = 0.0f;
    auto* ik = robot->AddComponent<HumanoidIKController>();
    ik->SetIKControlInfos(infos);
    Transform* left = animator->GetBoneTransform(HumanBodyBones::LeftFoot);
    Transform* right = animator->GetBoneTransform(HumanBodyBones::RightFoot);
    Transform* knee = animator->GetBoneTransform(HumanBodyBones::LeftLowerLeg);
    // The largest miss of either foot over the 100 ticks, 2 s of walking. One bad frame is enough
    // to fail, which an average would hide.
    float worst = 0.0f;
    for (int tick = 0; tick < 100; ++tick) {
        Tick();
        worst =
            std::max(worst, Vec3::Distance(left->Position(), infos[0].IKGoalTarget->Position()));
        worst =
            std::max(worst, Vec3::Distance(right->Position(), infos[1].IKGoalTarget->Position()));
        // The knee bends forward, toward its hint.
        EXPECT_GT(knee->Position().z, left->Position().z - 0.01f);
    }
    EXPECT_LT(worst, 0.01f);
    // The left foot also takes its goal's rotation.
    EXPECT_LT(Quat::Angle(left->Rotation(), infos[0].IKGoalTarget->Rotation()), 0.5f);
}

TEST_F(RobotScene, ARagdollFallsAndComesToRestOnTheGround) {
    // The ragdoll with a body per bone, and the light one with a body per part (the bones below
    // a part ride on it).
    struct Case {
        const char* prefab;
        size_t bodies;
        size_t joints;
    };
    for (const Case& c :
         {Case{"Prefabs/RobotRagdoll", 16, 15}, Case{"Prefabs/RobotPartsRagdoll", 4, 3}}) {
        SCOPED_TRACE(c.prefab);
        Ground();
        GameObject* robot = Load(c.prefab, {0, 0.3f, 0});
        ASSERT_NE(robot, nullptr);
        auto* ragdoll = robot->GetComponent<RagdollController>();
        ragdoll->Initialize();
        ASSERT_EQ(ragdoll->Bodies().size(), c.bodies);
        ragdoll->EnabledRagdoll(true);
        // The push comes after the ragdoll is switched on, since a kinematic body does not respond
        // to forces. As an impulse it changes the velocity at once, whatever the step length.
        ragdoll->RootBody()->AddForce({0, 0, 60}, ForceMode::Impulse);
        // Each joint's rest distance between its two bodies.
        struct Pair {
            Transform* child;
            Transform* parent;
            float distance;
        };
        // Measured before the first tick, while the loaded pose is still undisturbed. Bodies
        // without a joint, such as the root, are skipped.
        std::vector<Pair> pairs;
        for (const auto& body : ragdoll->Bodies()) {
            Transform& t = body->GetTransform();
            if (auto* joint = t.GetComponent<ConfigurableJoint>()) {
                Transform* parent = &joint->ConnectedBody()->GetTransform();
                pairs.push_back({&t, parent, Vec3::Distance(t.Position(), parent->Position())});
            }
        }
        ASSERT_EQ(pairs.size(), c.joints);
        float farthest = 0.0f;
        float lowest = 10.0f;
        for (int tick = 0; tick < 300; ++tick) {
            Tick();
            for (const auto& body : ragdoll->Bodies()) {
                const Vector3 p = body->GetTransform().Position();
                // The sum of |x| and |z| is never less than the true horizontal distance, so the
                // limit errs on the strict side: (3, 2) counts as 5 although it is about 3.6 away.
                farthest = std::max(farthest, std::abs(p.x) + std::abs(p.z));
                lowest = std::min(lowest, p.y);
            }
            // Checked in each of the 300 ticks, so a joint that stretches during the fall is
            // caught even if it closes again by the end.
            for (const Pair& pair : pairs) {
                EXPECT_NEAR(Vec3::Distance(pair.child->Position(), pair.parent->Position()),
                            pair.distance, 0.05f)
                    << pair.child->Name() << " at tick " << tick;
            }
        }
        EXPECT_LT(farthest, 4.0f) << "the ragdoll flew apart";
        // Bone origins lie inside their boxes; a bone below -0.02 has sunk into the ground.
        EXPECT_GT(lowest, -0.02f);
        const Vector3 head = robot->GetTransform().Find("Hips/Spine/Chest/Head")->Position();
        EXPECT_LT(head.y, 0.6f) << "it should lie, not stand";
        // After 6 s the bodies must have settled; a ragdoll that keeps jittering fails here.
        for (const auto& body : ragdoll->Bodies()) {
            EXPECT_LT(Vec3::Magnitude(body->Velocity()), 0.1f) << body->Name();
        }
        // The frame that follows lets both removals take effect before the next case creates its
        // own ground and robot.
        scene.Destroy(robot);
        scene.Destroy(scene.Find("Ground"));
        Tick();
    }
}

TEST_F(RobotScene, AnActiveRagdollStaysUprightUnderItsDrives) {
    Ground();
    GameObject* robot = Load("Prefabs/ActiveRobot", {0, 0.02f, 0});
    ASSERT_NE(robot, nullptr);
    auto* controller = robot->GetComponent<ActiveRagdollController>();
    // One frame has to run before the controller's joints and foot handlers are counted.
    Tick();
    ASSERT_EQ(controller->ActiveRagdollJoints().size(), 16u);
    EXPECT_EQ(controller->FootCollisionEventHandlersBroadcast().size(), 2u);
    int broken = 0;
    // Subscribed before the long run, so a joint that breaks at any point in it is counted.
    controller->OnBrokenJoint.Add([&](Utilities::ActiveRagdollJoint*) { ++broken; });
    // These paths lead into the simulated skeleton under Physics, so the checks measure the bodies
    // and not a pose from an animation.
    Transform* chest = robot->GetTransform().Find("Physics/Hips/Spine/Chest");
    Transform* head = robot->GetTransform().Find("Physics/Hips/Spine/Chest/Head");
    const Vector3 start = robot->GetTransform().Find("Physics/Hips")->Position();
    // The dot product of two unit up vectors is the cosine of the tilt: 1 is upright, and the
    // limit of 0.9 allows about 26 degrees. The minimum over 500 ticks, 10 s, also catches a
    // stumble it recovers from.
    float leastUp = 1.0f;
    float lowestHead = 10.0f;
    for (int tick = 0; tick < 500; ++tick) {
        Tick();
        leastUp = std::min(leastUp, Vec3::Dot(chest->Up(), Vec3::Up));
        lowestHead = std::min(lowestHead, head->Position().y);
    }
    EXPECT_GT(leastUp, 0.9f);
    EXPECT_GT(lowestHead, 1.4f);
    const Vector3 end = robot->GetTransform().Find("Physics/Hips")->Position();
    // Height is zeroed in both points, so only sideways drift counts and sagging hips do not.
    EXPECT_LT(Vec3::Distance(Vector3(end.x, 0, end.z), Vector3(start.x, 0, start.z)), 0.5f);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(controller->AliveLowerBodyActiveRagdollJointsRate(), 1.0f);
}

}  // namespace
