/*
 * Translates humanoid bone ids to names and back, and gives each IK goal the limb it moves and the
 * hint that bends it. The functions are stateless lookups over a fixed name table and switches.
 */
#include "platform/animation/HumanBodyBones.h"

namespace platform {

namespace {
// Indexed by the enum's value, so the order must follow HumanBodyBones. Too many names fail to
// compile, but too few would leave empty entries at the end.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",     "Spine",         "Chest",         "Head",      "LeftUpperArm", "LeftLowerArm",
    "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
    const int index = static_cast<int>(bone);
    // Count and other out-of-range values give an empty view.
    return index >= 0 && index < kHumanBoneCount ? kNames[index] : std::string_view();
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i) {
        // The match is exact, so "hips" finds nothing.
        if (kNames[i] == name) {
            return static_cast<HumanBodyBones>(i);
        }
    }
    return std::nullopt;
}

IKChain ChainOf(AvatarIKGoal goal) {
    using B = HumanBodyBones;
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return {B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot};
        case AvatarIKGoal::RightFoot:
            return {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot};
        case AvatarIKGoal::LeftHand:
            return {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand};
        // The right hand shares the final return with out-of-range values, so each path yields a
        // chain.
        case AvatarIKGoal::RightHand:
            break;
    }
    return {B::RightUpperArm, B::RightLowerArm, B::RightHand};
}

AvatarIKHint HintOf(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return AvatarIKHint::LeftKnee;
        case AvatarIKGoal::RightFoot:
            return AvatarIKHint::RightKnee;
        case AvatarIKGoal::LeftHand:
            return AvatarIKHint::LeftElbow;
        case AvatarIKGoal::RightHand:
            break;
    }
    return AvatarIKHint::RightElbow;
}

}  // namespace platform
