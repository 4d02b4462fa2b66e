/*
 * Builds a physics ragdoll beside an animated copy and checks that limbs turn to their targets'
 * local rotations and that a breaking limb takes those below it along. An ActiveRagdollJoint
 * steers the ConfigurableJoint on its own object towards a target transform, while the controller
 * gathers these joints, applies their settings and raises the break events. In the rig the joints
 * get their targets first, then the controller is built, initialised and set up, and only after
 * that do frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/RegisterAnimation.h"
#include "platform/animation/Skeleton.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/HumanoidRig.h"
#include "toolkit/motion/ActiveRagdoll.h"
#include "toolkit/motion/RegisterMotion.h"

namespace {

using namespace platform;
using Utilities::ActiveRagdollController;
using Utilities::ActiveRagdollJoint;
using Utilities::ActiveRagdollJointAttributes;

class ActiveScene : public ::testing::Test {
  protected:
    // Registration comes before Rig, whose template names the controller by its type string.
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterAnimationComponents();
        RegisterMotionComponents();
    }
    // A ragdoll whose every bone follows the same bone of an animated copy, its hips held to the
    // world by angular drives alone, and the controller over it (initialised and set up).
    ActiveRagdollController* Rig(const nlohmann::json& extra = nlohmann::json::object()) {
        physics = testsupport::MakeRagdoll(scene, "Physics");
        animated = testsupport::MakeHumanoid(scene, "Animated");
        // Standing three units aside doesn't disturb the pose, because the joints follow local
        // rotations.
        animated->GetTransform().SetPosition({3, 0, 0});
        physics->AddComponent<Skeleton>();
        // Only there to find the physics skeleton's bones by humanoid id.
        physics->AddComponent<Animator>()->SetEnabled(false);
        Transform* hips = physics->GetTransform().Find("Hips");
        // No connected body is set, so this joint ties the hips to the world. It is added before
        // the loop below gives the hips the ActiveRagdollJoint that drives it.
        hips->GetGameObject().AddComponent<ConfigurableJoint>();
        for (auto* body : physics->GetComponentsInChildren<Rigidbody>()) {
            auto* joint = body->GetGameObject().AddComponent<ActiveRagdollJoint>();
            joint->Setup(FindBone(*animated, body->Name()));
        }
        nlohmann::json controller = {
            {"type", "ActiveRagdollController"},
            {"_animator", {{"ref", "/Physics"}, {"component", "Animator"}}},
            {"_rootBone", {{"ref", "/Physics/Hips"}}},
            {"_spineBody", {{"ref", "/Physics/Hips/Spine"}, {"component", "Rigidbody"}}},
            {"_spineCollider", {{"ref", "/Physics/Hips/Spine"}, {"component", "Rigidbody"}}},
            {"_jointTagName", "RagdollJoint"}};
        // Keys in extra are added at the top level; one that already exists is replaced whole,
        // without merging nested objects.
        controller.update(extra);
        const nlohmann::json node = {{"name", "Controller"}, {"components", {controller}}};
        // The refs above are scene paths, so the ragdoll and its bones have to exist by now.
        GameObject* o = Templates::Build(scene, node, "Controller.json", nullptr);
        auto* c = o->GetComponent<ActiveRagdollController>();
        c->Initialize();
        c->Setup();
        return c;
    }
    // Walks the tree depth first with an explicit stack, root included, and returns the first
    // match, or null if there is none. Siblings are visited last to first, which matters if a name
    // occurs twice.
    static Transform* FindBone(GameObject& root, const std::string& name) {
        std::vector<Transform*> stack{&root.GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->Name() == name) {
                return t;
            }
            for (Transform* child : t->Children()) {
                stack.push_back(child);
            }
        }
        return nullptr;
    }
    GameObject* Ground() {
        GameObject* ground = scene.CreateObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        return ground;
    }
    // Both point at objects that live in the scene, and stay null until Rig has run.
    GameObject* physics = nullptr;
    GameObject* animated = nullptr;
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // A hair over one fixed step, so that rounding can't leave a frame short of its step.
            // The surplus is 0.0001 of a step per frame, only 0.02 after 200 frames, too little to
            // add another step.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    Scene scene;
};

// The two axes orient the joint's own frame, while the target is in degrees in the limb's parent
// space. The limb must therefore reach the same rotation whichever axes are chosen.
struct DriveCase {
    Vector3 axis;
    Vector3 secondaryAxis;
    Vector3 targetEuler;
};

TEST_F(ActiveScene, TheDriveTurnsTheBodyToTheTargetsLocalRotation) {
    const DriveCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {30, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -25}},
        {{0, 0, 1}, {0, 1, 0}, {20, 35, 0}},
        {{0, 1, 0}, {1, 0, 0}, {-15, 0, 20}},
    };
    // The cases run first with the limb jointed to the world, then with it jointed to its parent's
    // body.
    for (const bool connected : {false, true})
        for (const DriveCase& c : cases) {
            GameObject* parent = scene.CreateObject("Parent");
            // With the parent turned by 40 degrees, local and world rotation differ, so a drive
            // aimed at the world rotation would miss the 2 degree limit.
            parent->GetTransform().SetRotation(Quat::Euler(0, 40, 0));
            if (connected) {
                parent->AddComponent<Rigidbody>()->SetUseGravity(false);
                parent->AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
            }
            GameObject* o = scene.CreateObject("Limb", &parent->GetTransform());
            // The limb starts 10 degrees about x, so the turn left to make is not the target
            // itself: for {30, 0, 0} it is 20 degrees.
            o->GetTransform().SetLocalRotation(Quat::Euler(10, 0, 0));
            auto* body = o->AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            body->SetAngularDrag(0.0f);
            o->AddComponent<BoxCollider>()->SetSize({0.2f, 0.6f, 0.2f});
            auto* joint = o->AddComponent<ConfigurableJoint>();
            if (connected) {
                joint->SetConnectedBody(parent->GetComponent<Rigidbody>());
            }
            joint->SetAxis(c.axis);
            joint->SetSecondaryAxis(c.secondaryAxis);
            for (int axis = 0; axis < 3; ++axis) {
                // With the position locked, rotation is the only thing left for the drives to
                // change.
                joint->SetLinearMotion(axis, ConfigurableJointMotion::Locked);
            }
            joint->SetAngularXDrive({400.0f, 20.0f});
            joint->SetAngularYZDrive({400.0f, 20.0f});
            GameObject* target = scene.CreateObject("Target");
            target->GetTransform().SetLocalRotation(Quat::Euler(c.targetEuler));
            auto* driven = o->AddComponent<ActiveRagdollJoint>();
            driven->Setup(&target->GetTransform());
            Tick(150);
            EXPECT_LT(Quat::Angle(o->GetTransform().LocalRotation(), Quat::Euler(c.targetEuler)),
                      2.0f)
                << c.targetEuler.x << " " << c.targetEuler.y << " " << c.targetEuler.z << " axis "
                << c.axis.x << c.axis.y << c.axis.z << " connected " << connected;
            // Destroying the parent takes the limb with it. Left in place, its collider would
            // overlap the next case's limb, which is built at the same spot.
            for (GameObject* g : {parent, target}) {
                scene.DestroyImmediate(g);
            }
        }
}

TEST_F(ActiveScene, ASleepingLimbWakesToFollowANewTarget) {
    GameObject* o = scene.CreateObject("Limb");
    auto* body = o->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    o->AddComponent<BoxCollider>()->SetSize({0.2f, 0.6f, 0.2f});
    auto* joint = o->AddComponent<ConfigurableJoint>();
    for (int axis = 0; axis < 3; ++axis) {
        joint->SetLinearMotion(axis, ConfigurableJointMotion::Locked);
    }
    joint->SetAngularXDrive({400.0f, 20.0f});
    joint->SetAngularYZDrive({400.0f, 20.0f});
    GameObject* target = scene.CreateObject("Target");
    o->AddComponent<ActiveRagdollJoint>()->Setup(&target->GetTransform());
    Tick(200);
    // The rest proves nothing unless the body is asleep here. Only the target's transform changes
    // next, and that has no body, so waking the limb is up to the joint.
    ASSERT_TRUE(body->IsSleeping());
    target->GetTransform().SetLocalRotation(Quat::Euler(30, 0, 0));
    Tick(100);
    EXPECT_LT(Quat::Angle(o->GetTransform().LocalRotation(), Quat::Euler(30, 0, 0)), 2.0f);
}

TEST_F(ActiveScene, BreakingALegWithItsChildrenBreaksWhatIsBelowOnce) {
    ActiveRagdollController* controller = Rig();
    ASSERT_EQ(controller->ActiveRagdollJoints().size(), 16u);
    EXPECT_EQ(controller->FootActiveRagdollJoints().size(), 2u);
    EXPECT_EQ(controller->FootCollisionEventHandlersBroadcast().size(), 2u);
    EXPECT_EQ(controller->AliveLowerBodyActiveRagdollJointsRate(), 1.0f);
    EXPECT_EQ(physics->GetTransform().Find("Hips/Spine")->GetGameObject().Tag(), "RagdollJoint");
    std::vector<std::string> broken;
    controller->OnBrokenJoint.Add([&](ActiveRagdollJoint* j) { broken.push_back(j->Name()); });
    int forced = 0;
    controller->OnBreakJointForced.Add([&](ActiveRagdollJoint*, float) { ++forced; });

    // The break runs down from the named joint, parent before child, and each joint reports once.
    // Three of the eight lower-body joints are gone, leaving 5 / 8. The forced event stays silent
    // because the break was asked for and not caused by physics.
    controller->BreakJoint("LeftUpperLeg");
    EXPECT_EQ(broken, (std::vector<std::string>{"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"}));
    EXPECT_EQ(forced, 0);
    EXPECT_FLOAT_EQ(controller->AliveLowerBodyActiveRagdollJointsRate(), 5.0f / 8.0f);
    Transform* knee = physics->GetTransform().Find("Hips/LeftUpperLeg/LeftLowerLeg");
    // Breaking removes the ConfigurableJoint but keeps the ActiveRagdollJoint, which remembers
    // that it is broken.
    EXPECT_EQ(knee->GetComponent<ConfigurableJoint>(), nullptr);
    EXPECT_TRUE(knee->GetComponent<ActiveRagdollJoint>()->IsBroken());

    // Broken joints ignore a second break; unknown names do nothing.
    controller->BreakJoint("LeftUpperLeg");
    knee->GetComponent<ActiveRagdollJoint>()->Break(true);
    controller->BreakJoint("Tail");
    EXPECT_EQ(broken.size(), 3u);

    ActiveRagdollJoint* joint = nullptr;
    EXPECT_TRUE(controller->TryGetJointByHumanBodyBone(HumanBodyBones::RightHand, joint));
    EXPECT_EQ(joint->Name(), "RightHand");
    // Only 13 of the 16 joints are still whole, so 3 + 13 reports make 16; reporting the left leg
    // again would give 19.
    controller->BreakAllJoint();
    EXPECT_EQ(broken.size(), 16u);
    EXPECT_EQ(controller->AliveLowerBodyActiveRagdollJointsRate(), 0.0f);
    Tick(5);  // nothing left to drive
}

TEST_F(ActiveScene, PhysicsBreakingAJointRaisesItsEventsOnce) {
    ActiveRagdollController* controller = Rig();
    Ground();
    std::vector<std::string> broken;
    std::vector<std::string> forced;
    controller->OnBrokenJoint.Add([&](ActiveRagdollJoint* j) { broken.push_back(j->Name()); });
    controller->OnBreakJointForced.Add([&](ActiveRagdollJoint* j, float force) {
        forced.push_back(j->Name());
        EXPECT_FLOAT_EQ(force, 0.01f);
    });
    // A limit this low gives way under the ragdoll's ordinary load. The forced event names only
    // the joint that physics broke and carries the 0.01; the hand breaks as a consequence and
    // reports through OnBrokenJoint alone. The lower-body rate stays at 1 because an arm doesn't
    // count towards it.
    physics->GetTransform()
        .Find("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm")
        ->GetComponent<ConfigurableJoint>()
        ->SetBreakForce(0.01f);
    LogCapture log;
    Tick(20);
    EXPECT_EQ(forced, (std::vector<std::string>{"LeftLowerArm"}));
    EXPECT_EQ(broken, (std::vector<std::string>{"LeftLowerArm", "LeftHand"}));
    bool logged = false;
    for (const auto& line : log.Lines()) {
        logged = logged || line.text ==
                               "[ActiveRagdollJoint.OnJointBreak] joint name: LeftLowerArm, "
                               "break force: 0.01";
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(controller->AliveLowerBodyActiveRagdollJointsRate(), 1.0f);
}

TEST_F(ActiveScene, AJointInWorldSpaceIsNotDrivenAndSaysSoEveryTick) {
    Rig();
    Transform* head = physics->GetTransform().Find("Hips/Spine/Chest/Head");
    auto* joint = head->GetComponent<ConfigurableJoint>();
    joint->SetConfiguredInWorldSpace(true);
    // This value serves as a marker. The head's target is at 30 degrees about x, so finding 5
    // about z after the ticks shows that nothing was written to the joint.
    joint->SetTargetRotation(Quat::Euler(0, 0, 5));
    FindBone(*animated, "Head")->SetLocalRotation(Quat::Euler(30, 0, 0));
    LogCapture log;
    Tick(3);
    int said = 0;
    for (const auto& line : log.Lines()) {
        said += line.text == "needs joint local space" ? 1 : 0;
    }
    // One line for each of three ticks: the other fifteen joints, still in local space, add none.
    EXPECT_EQ(said, 3);
    EXPECT_LT(Quat::Angle(joint->TargetRotation(), Quat::Euler(0, 0, 5)), 1e-3f);
}

TEST_F(ActiveScene, AttributesGoToTheRootAndTheChildrenAndKeepTheDampers) {
    // The children get no AngularX spring here, so the 800 expected below is what applies when
    // that key is left out.
    ActiveRagdollController* controller =
        Rig({{"_rootActiveRagdollJointAttributes",
              {{"AngularXDrivePositionSpring", 3000}, {"BodyMass", 20}}},
             {"_childrenActiveRagdollJointsAttributes",
              {{"AngularYZDrivePositionSpring", 500},
               {"BodyDrag", 2},
               {"BreakForce", 900},
               {"JointWeight", 0.5}}}});
    Transform* hips = physics->GetTransform().Find("Hips");
    auto* knee = physics->GetTransform()
                     .Find("Hips/LeftUpperLeg/LeftLowerLeg")
                     ->GetComponent<ConfigurableJoint>();
    // Rig has already run Setup once, so these values are there for the second run to meet: it
    // must replace the spring of 100 but leave the damper of 7.
    knee->SetAngularXDrive({100.0f, 7.0f});
    controller->Setup();
    auto* root = hips->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(root->AngularXDrive().positionSpring, 3000.0f);
    // The hips may travel, so they are held by angular drives alone, whereas a child's position is
    // locked and only its rotation is left to the drives.
    EXPECT_EQ(root->LinearMotion(0), ConfigurableJointMotion::Free);
    EXPECT_EQ(hips->GetComponent<Rigidbody>()->Mass(), 20.0f);
    EXPECT_EQ(knee->AngularXDrive().positionSpring, 800.0f);
    EXPECT_EQ(knee->AngularXDrive().positionDamper, 7.0f);
    EXPECT_EQ(knee->AngularYZDrive().positionSpring, 500.0f);
    EXPECT_EQ(knee->LinearMotion(2), ConfigurableJointMotion::Locked);
    EXPECT_EQ(knee->AngularMotion(0), ConfigurableJointMotion::Free);
    EXPECT_EQ(knee->BreakForce(), 900.0f);
    EXPECT_EQ(knee->GetComponent<Rigidbody>()->Drag(), 2.0f);
    EXPECT_EQ(knee->GetComponent<ActiveRagdollJoint>()->JointWeight(), 0.5f);
}

}  // namespace
