/*
 * Places the middle joint of a three-joint limb with the law of cosines, then turns the upper bone
 * and after it the lower bone to meet that point. Bone lengths are measured from the current
 * positions on each call, so nothing is kept between calls. The end's own rotation is blended
 * last, because turning the bones above it can carry it along.
 */
#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {

namespace {

constexpr float kTiny = 1e-5f;

// The part of v square to the unit axis.
Vector3 Across(const Vector3& v, const Vector3& axis) {
    return v - axis * Vec3::Dot(v, axis);
}

// Turns t in world space so that the direction from goes to the direction to.
void TurnWorld(Transform& t, const Vector3& from, const Vector3& to) {
    // A direction of almost no length has no angle to turn by, so the transform is left as it is.
    if (Vec3::SqrMagnitude(from) < kTiny * kTiny || Vec3::SqrMagnitude(to) < kTiny * kTiny) {
        return;
    }
    // The turn multiplies from the left, which applies it in world space; normalizing stops
    // rounding drift from building up over many frames.
    t.SetRotation(glm::normalize(Quat::FromToRotation(from, to) * t.Rotation()));
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneIKGoal& goal) {
    const float positionWeight = Mathf::Clamp01(goal.positionWeight);
    if (positionWeight > 0.0f) {
        const Vector3 a = upper.Position();
        const Vector3 b = lower.Position();
        const Vector3 c = end.Position();
        const float upperLength = Vec3::Distance(a, b);
        const float lowerLength = Vec3::Distance(b, c);
        const Vector3 target = Vec3::LerpUnclamped(c, goal.position, positionWeight);
        const Vector3 toTarget = target - a;
        const float reach = Vec3::Magnitude(toTarget);
        // A collapsed bone or a target on the root gives no usable triangle, so the position part
        // is skipped while the rotation part below still runs.
        if (upperLength > kTiny && lowerLength > kTiny && reach > kTiny) {
            const Vector3 along = toTarget / reach;
            // Keeps the triangle solvable: bones of 0.4 and 0.3 allow distances from just over 0.1
            // to just under 0.7.
            const float d = std::clamp(reach, std::abs(upperLength - lowerLength) + kTiny,
                                       upperLength + lowerLength - kTiny);
            // The side the middle joint goes to: where it is, pulled toward the hint.
            Vector3 pole = b;
            const float hintWeight = Mathf::Clamp01(goal.hintWeight);
            if (hintWeight > 0.0f) {
                pole = Vec3::LerpUnclamped(b, goal.hintPosition, hintWeight);
            }
            Vector3 side = Across(pole - a, along);
            if (Vec3::SqrMagnitude(side) < kTiny * kTiny) {
                side = Across(upper.Forward(), along);
            }
            if (Vec3::SqrMagnitude(side) < kTiny * kTiny) {
                side = Across(upper.Up(), along);
            }
            side = Vec3::Normalized(side);
            // The middle joint on the circle both bones allow, on that side.
            const float x =
                (upperLength * upperLength - lowerLength * lowerLength + d * d) / (2.0f * d);
            // With bones 3 and 4 and d = 5, x is (9 - 16 + 25) / 10 = 1.8 and y is sqrt(9 - 3.24)
            // = 2.4. The max keeps rounding from giving the root a negative number.
            const float y = std::sqrt(std::max(upperLength * upperLength - x * x, 0.0f));
            const Vector3 middle = a + along * x + side * y;
            TurnWorld(upper, b - a, middle - a);
            const Vector3 newMiddle = lower.Position();
            // The joints are read again here because the upper bone's turn has moved them; the old
            // b and c would aim the lower bone wrongly.
            TurnWorld(lower, end.Position() - newMiddle, target - newMiddle);
        }
    }
    const float rotationWeight = Mathf::Clamp01(goal.rotationWeight);
    if (rotationWeight > 0.0f) {
        end.SetRotation(Quat::Slerp(end.Rotation(), glm::normalize(goal.rotation), rotationWeight));
    }
}

}  // namespace platform
