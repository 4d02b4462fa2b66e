#pragma once
// Two-bone inverse kinematics on scene transforms: turns the upper bone (shoulder, hip) and the
// lower bone (elbow, knee) so that the end (hand, foot) reaches a goal, bending toward a hint.
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace platform {

struct TwoBoneIKGoal {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 hintPosition{0.0f};
    float hintWeight = 0.0f;
};

// The end goes from where it is toward the goal position by the position weight; a goal out of
// reach stretches the limb straight toward it, never beyond the bones' length. The limb bends
// in the plane of its current middle joint, pulled toward the hint by the hint weight; a limb
// that is straight and has no hint bends toward the upper bone's forward axis. The end's world
// rotation turns toward the goal rotation by the rotation weight.
void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneIKGoal& goal);

}  // namespace platform
