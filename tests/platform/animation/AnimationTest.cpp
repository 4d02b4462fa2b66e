/*
 * Checks the path from keyframes to posed bones: clips are sampled and validated alone, then an
 * Animator plays them on a humanoid built in a scene, and the two-bone solver bends its limbs.
 * Most poses are reduced to one angle or one distance, which is compared with a value worked out
 * by hand. The Animator tests mostly call Evaluate with a chosen time step, so results do not
 * depend on frame timing; one runs whole frames to see that disabling the component stops it. The
 * last test loads a clip from a file to see how bad keys are reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/RegisterAnimation.h"
#include "platform/animation/Skeleton.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/HumanoidRig.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform;

constexpr float kNear = 1e-4f;

// Tells how far apart two rotations are but not about which axis, so a comparison with the
// identity checks the size of a swing and not its direction.
float DegreesBetween(const Quaternion& a, const Quaternion& b) {
    return Quat::Angle(a, b);
}

// Builds a clip in memory without validating it. The result is shared and const, so no test can
// change a clip after handing it to an Animator.
std::shared_ptr<const AnimationClip> Clip(std::string name, float length, bool loop,
                                          std::vector<BoneTrack> tracks) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    clip->tracks = std::move(tracks);
    return clip;
}

// A track with two rotation keys about x: `from` degrees at 0 s and `to` degrees at `at` seconds.
// When `at` is less than the clip's length, the stretch after the last key shows how a clip loops
// or holds.
BoneTrack Swing(const std::string& bone, float from, float to, float at,
                KeyInterpolation interpolation = KeyInterpolation::Linear) {
    BoneTrack track;
    track.bone = bone;
    track.interpolation = interpolation;
    track.rotations = {{0.0f, {from, 0, 0}}, {at, {to, 0, 0}}};
    return track;
}

// The scene owns the robot and its skeleton; the two pointers only refer to them. Every test gets
// a fresh robot, so bones moved or destroyed in one do not affect the next.
class HumanoidScene : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testsupport::MakeHumanoid(scene, "Robot");
        skeleton = root->AddComponent<Skeleton>();
    }
    // Looks the bone up again on each call and dereferences the result unchecked, so it must only
    // be asked for bones that exist.
    Transform& Bone(HumanBodyBones id) { return *skeleton->GetBoneTransform(id); }
    Scene scene;
    GameObject* root = nullptr;
    Skeleton* skeleton = nullptr;
};

TEST_F(HumanoidScene, BonesAreFoundByHumanoidIdAndByName) {
    // Goes from id to bone to name and back to the same bone, so the two lookups cannot disagree
    // for any id.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto id = static_cast<HumanBodyBones>(i);
        Transform* bone = skeleton->GetBoneTransform(id);
        ASSERT_NE(bone, nullptr) << HumanBoneName(id);
        EXPECT_EQ(bone->Name(), HumanBoneName(id));
        EXPECT_EQ(skeleton->FindBone(HumanBoneName(id)), bone);
    }
    EXPECT_EQ(skeleton->Bones().size(), 17u);  // the root and 16 bones
    EXPECT_EQ(skeleton->FindBone("Tail"), nullptr);
    EXPECT_EQ(HumanBoneFromName("LeftLowerLeg"), HumanBodyBones::LeftLowerLeg);
    EXPECT_FALSE(HumanBoneFromName("Tail").has_value());
}

TEST_F(HumanoidScene, TheBoneMapRenamesBonesAndFollowsTheHierarchy) {
    // The prefix hides the standard names, so the head is not found by its id until the map says
    // what it is called here.
    GameObject* renamed = testsupport::MakeHumanoid(scene, "Other", "mixamo:");
    auto* other = renamed->AddComponent<Skeleton>();
    EXPECT_EQ(other->GetBoneTransform(HumanBodyBones::Head), nullptr);
    other->SetHumanBones({{HumanBodyBones::Head, "mixamo:Head"}});
    ASSERT_NE(other->GetBoneTransform(HumanBodyBones::Head), nullptr);
    EXPECT_EQ(other->GetBoneTransform(HumanBodyBones::Head)->Name(), "mixamo:Head");

    // A destroyed hand is gone from the map; one added later is found.
    scene.DestroyImmediate(&Bone(HumanBodyBones::LeftHand).GetGameObject());
    // Asked through the skeleton directly, since Bone would dereference the null that is expected
    // here.
    EXPECT_EQ(skeleton->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
    scene.CreateObject("LeftHand", &Bone(HumanBodyBones::LeftLowerArm));
    EXPECT_NE(skeleton->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
}

// One row of the sampling table. `time` is given as a caller would have it, before wrapping, so it
// may lie outside the clip.
struct SampleCase {
    const char* what;
    KeyInterpolation interpolation;
    bool loop;
    float time;
    float expectedDegrees;
};

TEST(AnimationClipTest, KeysInterpolateLoopAndHold) {
    // Keys at 0 s (0 degrees) and 0.5 s (40 degrees) in a clip of 1 s.
    const SampleCase cases[] = {
        {"linear halfway", KeyInterpolation::Linear, true, 0.25f, 20.0f},
        {"step holds the earlier key", KeyInterpolation::Step, true, 0.45f, 0.0f},
        {"smooth eases", KeyInterpolation::Smooth, true, 0.125f, 40.0f * 0.15625f},
        {"a loop blends back to the first key", KeyInterpolation::Linear, true, 0.75f, 20.0f},
        {"a loop wraps its time", KeyInterpolation::Linear, true, 1.25f, 20.0f},
        {"a clip that does not loop holds its end", KeyInterpolation::Linear, false, 0.9f, 40.0f},
        {"and its start before it", KeyInterpolation::Linear, false, -1.0f, 0.0f},
    };
    // Worked by hand: smooth at 0.125 s is a quarter of the way, u = 0.25, and 3u² - 2u³ = 0.1875
    // - 0.03125 = 0.15625 of 40, or 6.25 degrees. In a loop the 0.5 s after the last key lead back
    // to the first, so 0.75 s is halfway down, at 20. Time 1.25 s wraps to 0.25 s, again 20.
    for (const SampleCase& c : cases) {
        AnimationClip clip;
        clip.length = 1.0f;
        clip.loop = c.loop;
        clip.tracks = {Swing("Spine", 0, 40, 0.5f, c.interpolation)};
        // The time is wrapped first and the track sampled with the result; it is in WrapTime that
        // the loop flag decides between wrapping and holding.
        const BonePose pose = clip.Sample(clip.tracks[0], clip.WrapTime(c.time));
        ASSERT_TRUE(pose.hasRotation);
        // The track has no position keys, and the pose has to say so, so that a missing position
        // is not taken for a position of zero.
        EXPECT_FALSE(pose.hasPosition);
        EXPECT_NEAR(DegreesBetween(pose.rotation, Quat::Identity), c.expectedDegrees, 0.01f)
            << c.what;
    }
}

TEST(AnimationClipTest, ValidateNamesTheFaultyField) {
    struct Case {
        float length;
        std::vector<BoneTrack> tracks;
        std::string fault;
    };
    BoneTrack unordered = Swing("Spine", 0, 10, 0.5f);
    // After the swap the keys stand at 0.5 s and 0 s. Both lie inside the clip, so the order is
    // the only fault, and it is the second key, index 1, that goes back in time.
    std::swap(unordered.rotations[0], unordered.rotations[1]);
    BoneTrack late = Swing("Spine", 0, 10, 2.0f);
    BoneTrack nameless = Swing("", 0, 10, 0.5f);
    // Each row has at most one fault, so the expected text does not depend on which check runs
    // first. The good track ahead of the unordered one proves that the index in the message is the
    // track's own.
    const Case cases[] = {
        {1.0f, {Swing("Spine", 0, 10, 0.5f)}, ""},
        {0.0f, {}, "length: must be above 0"},
        {1.0f,
         {Swing("Spine", 0, 10, 0.5f), unordered},
         "tracks[1].rotations[1].time: keys out of time order"},
        {1.0f, {late}, "tracks[0].rotations[1].time: 2 is outside 0 to the length 1"},
        {1.0f, {nameless}, "tracks[0].bone: no bone name"},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        clip.length = c.length;
        clip.tracks = c.tracks;
        EXPECT_EQ(clip.Validate(), c.fault);
    }
}

TEST_F(HumanoidScene, TheAnimatorPlaysCrossFadesAndRestsBonesWithoutTracks) {
    auto* animator = root->AddComponent<Animator>();
    animator->SetClips({Clip("Bow", 1.0f, false, {Swing("Spine", 0, 40, 1.0f)}),
                        Clip("Nod", 1.0f, false, {Swing("Head", 0, 30, 1.0f)})});
    animator->Play("Bow");
    // Half of a swing to 40 degrees over 1 s gives 20.
    animator->Evaluate(0.5f);
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Spine).LocalRotation(), Quat::Identity), 20.0f,
                0.01f);
    EXPECT_EQ(animator->CurrentClipName(), "Bow");
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, kNear);

    // Halfway through a fade of 1 s: the spine (Bow at 1 s: 40) is half back to rest, the head
    // (Nod at 0.5 s: 15) half on its way.
    animator->CrossFade("Nod", 1.0f);
    EXPECT_TRUE(animator->IsInTransition());
    animator->Evaluate(0.5f);
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Spine).LocalRotation(), Quat::Identity), 20.0f,
                0.01f);
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Head).LocalRotation(), Quat::Identity), 7.5f,
                0.01f);
    // The fade is over, so Bow no longer counts. Nod has no track for the spine, which therefore
    // returns to rest, while the head reaches Nod's end at 30.
    animator->Evaluate(0.5f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Spine).LocalRotation(), Quat::Identity), 0.0f,
                0.01f);
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Head).LocalRotation(), Quat::Identity), 30.0f,
                0.01f);

    // Capturing starts only now, so the single line expected below must come from Play.
    LogCapture log;
    animator->Play("Dance");
    // An unknown name leaves the current clip in place; it neither stops it nor clears its name.
    EXPECT_EQ(animator->CurrentClipName(), "Nod");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[Animator.Play] Robot has no clip Dance");
}

TEST_F(HumanoidScene, ADisabledAnimatorLeavesTheBonesAlone) {
    auto* animator = root->AddComponent<Animator>();
    animator->SetClips({Clip("Bow", 1.0f, true, {Swing("Spine", 0, 40, 0.5f)})});
    animator->Play("Bow");
    // Five steps of 0.02 s make about 0.1 s, or some 8 degrees of a swing that takes 0.5 s to
    // reach 40. The check below asks for just 1, enough to prove that frames drive the animator.
    for (int i = 0; i < 5; ++i) {
        scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
    }
    const Quaternion posed = Bone(HumanBodyBones::Spine).LocalRotation();
    EXPECT_GT(DegreesBetween(posed, Quat::Identity), 1.0f);
    animator->SetEnabled(false);
    // A turn about y, which the clip never makes: if the disabled animator still wrote to the
    // bone, the turn would be lost.
    Bone(HumanBodyBones::Spine).SetLocalRotation(Quat::Euler(0, 90, 0));
    for (int i = 0; i < 5; ++i) {
        scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
    }
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Spine).LocalRotation(), Quat::Euler(0, 90, 0)),
                0.0f, 0.01f);
    animator->SetEnabled(true);
    scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
    // One frame is enough to overwrite the turn. The clip's pose is only a few degrees from rest,
    // hence roughly 90 degrees from the turn, and 45 leaves ample room.
    EXPECT_GT(DegreesBetween(Bone(HumanBodyBones::Spine).LocalRotation(), Quat::Euler(0, 90, 0)),
              45.0f);
}

// One goal for the right hand, in world space. `reachable` chooses which of the two outcomes is
// checked.
struct ReachCase {
    const char* what;
    Vector3 goal;
    bool reachable;
};

TEST_F(HumanoidScene, TwoBoneIKReachesGoalsAndStretchesTowardThoseOutOfReach) {
    const ReachCase cases[] = {
        {"forward and up", {0.35f, 1.2f, 0.3f}, true},
        {"close to the shoulder", {0.3f, 1.4f, 0.1f}, true},
        {"across the body", {0.0f, 1.3f, 0.3f}, true},
        {"out of reach", {2.0f, 1.6f, 0.0f}, false},
    };
    Transform& upper = Bone(HumanBodyBones::RightUpperArm);
    Transform& lower = Bone(HumanBodyBones::RightLowerArm);
    Transform& hand = Bone(HumanBodyBones::RightHand);
    // The full reach of the arm, measured before any solving. The solver turns the joints and must
    // not stretch the bones, so this stays true for all the cases.
    const float length = Vec3::Distance(upper.Position(), lower.Position()) +
                         Vec3::Distance(lower.Position(), hand.Position());
    // The arm is not put back between cases, so each solve starts from the pose the last one left
    // and has to work from there.
    for (const ReachCase& c : cases) {
        TwoBoneIKGoal goal;
        goal.position = c.goal;
        goal.positionWeight = 1.0f;
        SolveTwoBoneIK(upper, lower, hand, goal);
        if (c.reachable) {
            EXPECT_LT(Vec3::Distance(hand.Position(), c.goal), 1e-3f) << c.what;
        } else {
            // Out of reach, the arm must be straight and point at the goal: the hand is a full
            // arm's length from the shoulder, and a dot product above 0.9999 allows less than one
            // degree of error.
            const Vector3 toGoal = Vec3::Normalized(c.goal - upper.Position());
            EXPECT_NEAR(Vec3::Distance(upper.Position(), hand.Position()), length, 1e-3f) << c.what;
            EXPECT_GT(Vec3::Dot(Vec3::Normalized(hand.Position() - upper.Position()), toGoal),
                      0.9999f)
                << c.what;
        }
    }
}

TEST_F(HumanoidScene, TheHintChoosesTheSideTheElbowBendsTo) {
    Transform& upper = Bone(HumanBodyBones::LeftUpperArm);
    Transform& lower = Bone(HumanBodyBones::LeftLowerArm);
    Transform& hand = Bone(HumanBodyBones::LeftHand);
    for (const float side : {-1.0f, 1.0f}) {
        TwoBoneIKGoal goal;
        goal.position = {-0.25f, 1.3f, 0.4f};
        goal.positionWeight = 1.0f;
        // The two hints lie one unit to either side of the goal's x of -0.25, while the goal
        // itself stays the same, so only the hint can move the elbow across.
        goal.hintPosition = {-0.25f + side, 1.4f, 0.2f};
        goal.hintWeight = 1.0f;
        goal.rotation = Quat::Euler(0, 0, 90);
        goal.rotationWeight = 0.5f;
        SolveTwoBoneIK(upper, lower, hand, goal);
        EXPECT_LT(Vec3::Distance(hand.Position(), goal.position), 1e-3f);
        // Adding 0.25 measures the elbow from the goal's x, and multiplying by `side` folds both
        // cases into one check. For side -1 the elbow must lie below -0.30, for side 1 above
        // -0.20.
        EXPECT_GT((lower.Position().x + 0.25f) * side, 0.05f) << "side " << side;
    }
    // Half the rotation weight: halfway from where the hand was to the goal's rotation.
    const Quaternion before = hand.Rotation();
    // Only the rotation is given a weight this time, so the turn of the hand is measured without
    // an arm movement mixed in.
    TwoBoneIKGoal turn;
    turn.rotation = Quat::Euler(0, 0, 90);
    turn.rotationWeight = 0.5f;
    SolveTwoBoneIK(upper, lower, hand, turn);
    EXPECT_NEAR(DegreesBetween(hand.Rotation(), before),
                DegreesBetween(before, turn.rotation) * 0.5f, 0.01f);
}

TEST_F(HumanoidScene, IKGoalsLastOnePassAndListenersSetThem) {
    auto* animator = root->AddComponent<Animator>();
    // A clip without tracks: every tick starts from the rest pose.
    animator->SetClips({Clip("Rest", 1.0f, true, {})});
    animator->Play("Rest");
    const Vector3 goal{0.15f, 0.1f, 0.25f};
    bool setGoal = true;
    // Evaluate raises this event during its pass, and a goal set here is solved in that same pass.
    // `setGoal` is captured by reference, so clearing it later silences the listener without
    // removing it.
    animator->OnAnimatorIK.Add([&](int layer) {
        EXPECT_EQ(layer, 0);
        if (setGoal) {
            animator->SetIKPosition(AvatarIKGoal::RightFoot, goal);
            animator->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1.0f);
        }
    });
    // Read before the first Evaluate, while the foot is still where the rig was built.
    const Vector3 rest = Bone(HumanBodyBones::RightFoot).Position();
    animator->Evaluate(0.02f);
    EXPECT_LT(Vec3::Distance(Bone(HumanBodyBones::RightFoot).Position(), goal), 1e-3f);
    // The weight can still be read after the pass that used it; the next pass is what clears it.
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 1.0f);
    // Nobody sets the goal: it is cleared and the leg goes back to its rest pose.
    setGoal = false;
    animator->Evaluate(0.02f);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.0f);
    EXPECT_LT(Vec3::Distance(Bone(HumanBodyBones::RightFoot).Position(), rest), 1e-4f);
}

TEST_F(HumanoidScene, WithoutAClipTheAnimatorLeavesThePoseToOthers) {
    auto* animator = root->AddComponent<Animator>();
    // A pose set by other code. With no clip playing, Evaluate must not pull the head back to
    // rest, unlike a playing clip without a track for it.
    Bone(HumanBodyBones::Head).SetLocalRotation(Quat::Euler(0, 30, 0));
    animator->Evaluate(0.02f);
    EXPECT_NEAR(DegreesBetween(Bone(HumanBodyBones::Head).LocalRotation(), Quat::Euler(0, 30, 0)),
                0.0f, 1e-3f);
    EXPECT_EQ(animator->CurrentClipName(), "");
}

TEST_F(HumanoidScene, AClipWithBadKeysInItsFileIsNamedOnceWithItsField) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Animations");
    // The second key, at 0.2 s, comes before the first, at 0.5 s; everything else in the clip is
    // in order.
    std::ofstream(dir.Path() / "Animations" / "Bad.json")
        << R"({"name": "Bad", "length": 1, "tracks": [{"bone": "Spine", "rotations": [)"
        << R"({"time": 0.5, "euler": [10, 0, 0]}, {"time": 0.2, "euler": [0, 0, 0]}]}]})";
    AssetDatabase::SetRoot(dir.Path());
    // nlohmann::json turns a braced list into an object when all its entries are pairs that start
    // with a string, and into an array otherwise. So `components` is an array of two objects and
    // `_clips` an array of one path.
    const nlohmann::json node = {
        {"name", "Walker"},
        {"components",
         {{{"type", "Skeleton"}}, {{"type", "Animator"}, {"_clips", {"Animations/Bad"}}}}}};
    // The node names its components by type, so both types must be registered before the build.
    RegisterAnimationComponents();
    LogCapture log;
    GameObject* walker = Templates::Build(scene, node, "Walker.json", nullptr);
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "[Animator] Walker: Animations/Bad.json: tracks[0].rotations[1].time: keys out of "
              "time order");
    // It still plays, and ticks without another word.
    walker->GetComponent<Animator>()->Play("Bad");
    // 0.3 s lies between the two misplaced keys, so sampling really has to cope with them.
    walker->GetComponent<Animator>()->Evaluate(0.3f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
