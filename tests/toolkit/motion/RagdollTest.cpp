/*
 * Covers switching a ragdoll between simulation and animation, blending a visible skeleton between
 * the two, and steering limbs through IK entries. The rigs are built in code by the test support
 * helpers, and the controllers under test are added on top. RagdollController switches bodies,
 * colliders and animator together; RagdollAnimationBlender relies on three such controllers, one
 * for each copy of the rig. HumanoidIKController passes its entries to the Animator while that
 * evaluates, so goals show up only after an evaluation or a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/Skeleton.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/HumanoidRig.h"
#include "toolkit/motion/RagdollController.h"
#include "toolkit/motion/RegisterMotion.h"

namespace {

using namespace platform;
using Utilities::HumanoidIKController;
using Utilities::IKControlInfo;
using Utilities::RagdollAnimationBlender;
using Utilities::RagdollController;

class RagdollScene : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMotionComponents(); }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    Scene scene;
};

// Turns the ragdoll off, on and off again, so that the last case proves the first state is
// restored and not merely left over from the start.
TEST_F(RagdollScene, SwitchingTheRagdollOnAndOffRestoresKinematicTriggersAndTheAnimator) {
    GameObject* robot = testsupport::MakeRagdoll(scene, "Robot");
    robot->AddComponent<Skeleton>();
    auto* animator = robot->AddComponent<Animator>();
    auto* ragdoll = robot->AddComponent<RagdollController>();
    ragdoll->SetAnimator(animator);
    // Initialize collects the bodies and colliders, so it has to run before either list is read or
    // the ragdoll is switched.
    ragdoll->Initialize();
    ASSERT_EQ(ragdoll->Bodies().size(), 16u);
    // The loop below uses one index for both lists, so unequal sizes must end the test here.
    ASSERT_EQ(ragdoll->Colliders().size(), 16u);
    EXPECT_EQ(ragdoll->Bodies()[0]->Name(), "Hips");

    struct Case {
        bool ragdoll;
        bool kinematic;
        bool trigger;
        bool animator;
    };
    // Kinematic, trigger and animator change together: while the animator poses the bones, the
    // bodies neither fall nor push; while physics does, the animator is off so that it does not
    // overwrite the result.
    const Case cases[] = {
        {false, true, true, true}, {true, false, false, false}, {false, true, true, true}};
    for (const Case& c : cases) {
        ragdoll->EnabledRagdoll(c.ragdoll);
        Tick();
        for (size_t i = 0; i < ragdoll->Bodies().size(); ++i) {
            EXPECT_EQ(ragdoll->Bodies()[i]->IsKinematic(), c.kinematic) << i;
            EXPECT_EQ(ragdoll->Colliders()[i]->IsTrigger(), c.trigger) << i;
        }
        EXPECT_EQ(animator->Enabled(), c.animator);
    }
    // Kinematic again: the bones stay where the animator put them.
    const Vector3 hips = robot->GetTransform().Find("Hips")->Position();
    // There is no ground in this scene, so a body left dynamic would fall visibly within these 0.4
    // s.
    Tick(20);
    EXPECT_LT(Vec3::Distance(robot->GetTransform().Find("Hips")->Position(), hips), 1e-5f);
}

TEST_F(RagdollScene, TheBlendRatePlacesVisibleBonesBetweenRagdollAndAnimation) {
    GameObject* visible = testsupport::MakeRagdoll(scene, "Visible");
    GameObject* physics = testsupport::MakeRagdoll(scene, "Physics");
    GameObject* animated = testsupport::MakeRagdoll(scene, "Animated");
    physics->GetTransform().SetPosition({0, 0, 0});
    animated->GetTransform().SetPosition({4, 0, 0});
    // The offset of 4 and the turn of 80 degrees keep the two source poses well apart, so a wrong
    // blend rate shows in both position and rotation.
    animated->GetTransform().Find("Hips")->SetLocalRotation(Quat::Euler(0, 80, 0));

    // The controllers must exist before the template is built, because its references name this
    // component on each of the three objects.
    for (GameObject* o : {visible, physics, animated}) {
        o->AddComponent<RagdollController>();
    }
    const nlohmann::json node = {
        {"name", "Blender"},
        {"components",
         {{{"type", "RagdollAnimationBlender"},
           {"_visibleMeshRagdollController",
            {{"ref", "/Visible"}, {"component", "RagdollController"}}},
           {"_visibleMeshBoneRoot", {{"ref", "/Visible/Hips"}}},
           {"_targetRagdollController", {{"ref", "/Physics"}, {"component", "RagdollController"}}},
           {"_targetRagdollBoneRoot", {{"ref", "/Physics/Hips"}}},
           {"_targetAnimatorRagdollController",
            {{"ref", "/Animated"}, {"component", "RagdollController"}}},
           {"_targetAnimationBoneRoot", {{"ref", "/Animated/Hips"}}},
           {"_blendRate", 0.25}}}}};
    GameObject* o = Templates::Build(scene, node, "Blender.json", nullptr);
    auto* blender = o->GetComponent<RagdollAnimationBlender>();
    // Capturing starts after the build, so the single line expected below comes from Init alone.
    LogCapture log;
    blender->Init();
    // The root triple, then every visible bone from the hips down.
    EXPECT_EQ(blender->SyncTargets().size(), 17u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[RagdollAnimationBlender.Init] sync targets: 17");
    // Init also sets the modes: the visible and animated copies are posed from outside and must
    // not collide, while the physics copy is left to the simulation.
    for (GameObject* copy : {visible, animated}) {
        for (auto* body : copy->GetComponentsInChildren<Rigidbody>()) {
            EXPECT_TRUE(body->IsKinematic());
        }
        for (auto* collider : copy->GetComponentsInChildren<Collider>()) {
            EXPECT_TRUE(collider->IsTrigger());
        }
    }
    for (auto* body : physics->GetComponentsInChildren<Rigidbody>()) {
        EXPECT_FALSE(body->IsKinematic());
    }

    Tick(10);  // the physics copy falls and tumbles
    // Called once more by hand so that the blend uses the poses as they stand now. The checks then
    // do not depend on whether the bodies moved after the last blend within a frame.
    blender->FixedUpdate();
    // A rate of 0 means the ragdoll and 1 the animation: with a ragdoll bone at x = 0 and its
    // animated partner at x = 4, the visible bone belongs at x = 1. The bones are nested, so a
    // parent has to be placed before its children, or moving it later would drag them off their
    // positions.
    for (const auto& triple : blender->SyncTargets()) {
        const Transform& ragdoll = *triple.RagdollTransform.Get();
        const Transform& animation = *triple.AnimationTransform.Get();
        const Vector3 quarter =
            ragdoll.Position() + (animation.Position() - ragdoll.Position()) * 0.25f;
        EXPECT_LT(Vec3::Distance(triple.TargetTransform->Position(), quarter), 1e-4f)
            << triple.TargetTransform->Name();
    }
    const Transform& hips = *visible->GetTransform().Find("Hips");
    const Transform& ragdollHips = *physics->GetTransform().Find("Hips");
    const Transform& animatedHips = *animated->GetTransform().Find("Hips");
    // The angle is measured from the ragdoll, which has tumbled by now, so the full turn is no
    // longer a known 80 degrees. If it were, the visible hips would stand 20 degrees from the
    // ragdoll's.
    EXPECT_NEAR(Quat::Angle(hips.Rotation(), ragdollHips.Rotation()),
                Quat::Angle(ragdollHips.Rotation(), animatedHips.Rotation()) * 0.25f, 0.05f);
}

// One combination of targets being present or null; the text names the case when a check fails.
struct IKCase {
    const char* what;
    bool goalTarget;
    bool hintTarget;
};

// A null goal target switches off the whole entry, including a hint that does have a target.
TEST_F(RagdollScene, IKEntriesSetGoalsAndHintsOnlyWithAGoalTarget) {
    const IKCase cases[] = {
        {"goal and hint", true, true},
        {"goal alone", true, false},
        {"hint without a goal sets nothing", false, true},
        {"neither", false, false},
    };
    for (const IKCase& c : cases) {
        GameObject* robot = testsupport::MakeHumanoid(scene, "Robot");
        robot->AddComponent<Skeleton>();
        auto* animator = robot->AddComponent<Animator>();
        auto* ik = robot->AddComponent<HumanoidIKController>();
        GameObject* goal = scene.CreateObject("Goal");
        goal->GetTransform().SetPositionAndRotation({0.4f, 1.3f, 0.3f}, Quat::Euler(0, 0, 45));
        GameObject* hint = scene.CreateObject("Hint");
        hint->GetTransform().SetPosition({0.8f, 1.4f, 0});
        // The three weights differ, so a value written to the wrong slot cannot pass unnoticed.
        IKControlInfo info;
        info.AvatorIKGoal = AvatarIKGoal::RightHand;
        info.PositionWeight = 0.75f;
        info.RotationWeight = 0.5f;
        info.AvatorIKHint = AvatarIKHint::RightElbow;
        info.HintPositionWeight = 0.25f;
        info.IKGoalTarget = c.goalTarget ? &goal->GetTransform() : nullptr;
        info.IKHintTarget = c.hintTarget ? &hint->GetTransform() : nullptr;
        ik->SetIKControlInfos({info});
        // A marker no pass would write, to tell "set" from "left alone".
        const Vector3 marker{-9, -9, -9};
        animator->SetIKHintPosition(AvatarIKHint::RightElbow, marker);
        animator->SetIKPosition(AvatarIKGoal::RightHand, marker);
        // Evaluates the animator directly, without a scene frame; the controller fills in its
        // goals during this call.
        animator->Evaluate(0.02f);

        // Without a goal target the weight reads 0, not the entry's 0.75, and the position keeps
        // the marker.
        EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand),
                  c.goalTarget ? 0.75f : 0.0f)
            << c.what;
        EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand),
                  c.goalTarget ? 0.5f : 0.0f)
            << c.what;
        EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand),
                  c.goalTarget ? goal->GetTransform().Position() : marker)
            << c.what;
        const bool hinted = c.goalTarget && c.hintTarget;
        EXPECT_EQ(animator->GetIKHintPositionWeight(AvatarIKHint::RightElbow),
                  hinted ? 0.25f : 0.0f)
            << c.what;
        EXPECT_EQ(animator->GetIKHintPosition(AvatarIKHint::RightElbow),
                  hinted ? hint->GetTransform().Position() : marker)
            << c.what;
        // Other goals are untouched.
        EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f) << c.what;
        // Each case builds its own objects under the same names, so the old ones go at once and no
        // animator state reaches the next case.
        for (GameObject* g : {robot, goal, hint}) {
            scene.DestroyImmediate(g);
        }
    }
}

TEST_F(RagdollScene, IKTargetsGoToTheFirstMatchingEntryAndTheHandReachesIt) {
    GameObject* robot = testsupport::MakeHumanoid(scene, "Robot");
    robot->AddComponent<Skeleton>();
    auto* animator = robot->AddComponent<Animator>();
    auto* ik = robot->AddComponent<HumanoidIKController>();
    IKControlInfo hand;
    hand.AvatorIKGoal = AvatarIKGoal::LeftHand;
    hand.AvatorIKHint = AvatarIKHint::LeftElbow;
    IKControlInfo second = hand;
    // Two entries for the same hand: only the first may take the target. The second keeps a null
    // goal and so has no effect on the pose.
    ik->SetIKControlInfos({hand, second});
    GameObject* goal = scene.CreateObject("Goal");
    goal->GetTransform().SetPosition({-0.4f, 1.3f, 0.3f});
    ik->SetIKTarget(AvatarIKGoal::LeftHand, &goal->GetTransform());
    // No entry controls the right foot, so this call must pass without changing either entry.
    ik->SetIKTarget(AvatarIKGoal::RightFoot, &goal->GetTransform());
    ik->SetIKHintTarget(AvatarIKHint::LeftElbow, &goal->GetTransform());
    EXPECT_EQ(ik->IKControlInfos()[0].IKGoalTarget.Get(), &goal->GetTransform());
    EXPECT_EQ(ik->IKControlInfos()[0].IKHintTarget.Get(), &goal->GetTransform());
    EXPECT_EQ(ik->IKControlInfos()[1].IKGoalTarget.Get(), nullptr);
    Tick(2);
    EXPECT_LT(Vec3::Distance(animator->GetBoneTransform(HumanBodyBones::LeftHand)->Position(),
                             goal->GetTransform().Position()),
              1e-3f);
    // Disabled, the controller no longer answers the pass.
    ik->SetEnabled(false);
    Tick();
    // The weight is back at 0 after one frame, so it does not carry over between evaluations: the
    // controller has to supply it anew in each pass.
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

}  // namespace
