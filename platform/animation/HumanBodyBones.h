#pragma once
// The bones of a humanoid that animation and inverse kinematics address by id, and the limb
// ends and bend points of its IK goals.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class HumanBodyBones : std::int32_t {
    Hips = 0,
    Spine,
    Chest,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::Count);

// The bone's own name ("LeftUpperArm"), which is also the default name of its transform.
std::string_view HumanBoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name);

enum class AvatarIKGoal : std::int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint : std::int32_t {
    LeftKnee = 0,
    RightKnee = 1,
    LeftElbow = 2,
    RightElbow = 3
};
inline constexpr int kIKGoalCount = 4;

// The three bones a goal moves, from the shoulder or hip to the hand or foot.
struct IKChain {
    HumanBodyBones upper;
    HumanBodyBones lower;
    HumanBodyBones end;
};
IKChain ChainOf(AvatarIKGoal goal);
// The hint that bends the chain of a goal (a foot's knee, a hand's elbow), and back.
AvatarIKHint HintOf(AvatarIKGoal goal);

}  // namespace platform
