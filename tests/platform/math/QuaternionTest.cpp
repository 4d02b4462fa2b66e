/*
 * Checks the rotation helpers: Euler conversion both ways, look and from-to rotations,
 * interpolation and angle measurement. Angles are in degrees. Results are judged either by the
 * vectors they turn or by SameRotation, since a quaternion and its negation describe one rotation.
 * Most later tests build their expected values with Euler or AngleAxis, so a fault in those shows
 * up in many places.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/math/Quaternion.h"
#include "tests/platform/math/MathExpect.h"

using namespace platform;

namespace {
// Each axis spans a full turn, so pitches beyond 90 degrees occur. Such angles do not read back
// unchanged, and callers must compare rotations rather than the angles themselves.
Vector3 RandomAngles() {
    const float x = Random::Range(-180.0f, 180.0f);
    const float y = Random::Range(-180.0f, 180.0f);
    const float z = Random::Range(-180.0f, 180.0f);
    return {x, y, z};
}
}  // namespace

TEST(Quat, EulerTurnsAxesTheLevelDataWay) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Tracing {90, 90, 0} on Up: pitch turns Up to Forward, then yaw turns Forward to Right. With
    // yaw first, Up would stay put and pitch would leave it at Forward.
    const Case cases[] = {
        // Single axes: positive yaw turns forward to the right, positive pitch looks down.
        {{0, 90, 0}, Vec3::Forward, Vec3::Right},
        {{0, 90, 0}, Vec3::Right, Vec3::Back},
        {{90, 0, 0}, Vec3::Forward, Vec3::Down},
        {{90, 0, 0}, Vec3::Up, Vec3::Forward},
        {{0, 0, 90}, Vec3::Right, Vec3::Up},
        // Pairs whose result depends on z being applied first, then x, then y.
        {{90, 90, 0}, Vec3::Up, Vec3::Right},
        {{0, 90, 90}, Vec3::Right, Vec3::Up},
        {{90, 0, 90}, Vec3::Right, Vec3::Forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        EXPECT_VEC3_NEAR(Quat::Euler(c.euler) * c.input, c.expected, 1e-5f);
    }
}

// In a quaternion product the rightmost factor acts on the vector first, so this order means roll,
// then pitch, then yaw. Both Euler overloads must agree with it.
TEST(Quat, EulerIsYawTimesPitchTimesRoll) {
    for (int i = 0; i < 20; ++i) {
        const Vector3 e = RandomAngles();
        const Quaternion expected = Quat::AngleAxis(e.y, Vec3::Up) *
                                    Quat::AngleAxis(e.x, Vec3::Right) *
                                    Quat::AngleAxis(e.z, Vec3::Forward);
        EXPECT_SAME_ROTATION(Quat::Euler(e), expected);
        EXPECT_SAME_ROTATION(Quat::Euler(e.x, e.y, e.z), expected);
    }
}

TEST(Quat, EulerAnglesReadsBackWrappedDegrees) {
    struct Case {
        Vector3 euler;
        Vector3 expected;
    };
    // Results are wrapped to positive degrees, so -10 reads back as 350. The pitches stay within
    // 90 degrees either way because beyond that another triple describes the same rotation: (100,
    // 0, 0) equals (80, 180, 180).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{-45, 190, -170}, {315, 190, 190}},
        {{80, 350, 5}, {80, 350, 5}},
        {{89.5f, 30, 60}, {89.5f, 30, 60}},
        {{-89.5f, 30, 60}, {270.5f, 30, 60}},
        // Straight up or down: yaw carries everything and roll reads 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 200, 0}, {270, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        EXPECT_VEC3_NEAR(Quat::EulerAngles(Quat::Euler(c.euler)), c.expected, 2e-3f);
    }
}

TEST(Quat, EulerAnglesIsTheInverseOfEulerForAnyRotation) {
    for (int i = 0; i < 500; ++i) {
        const Quaternion q = Quat::Euler(RandomAngles());
        const Vector3 e = Quat::EulerAngles(q);
        for (int axis = 0; axis < 3; ++axis) {
            // The range is half open: a full turn must read as 0 and never as 360, even after
            // rounding.
            EXPECT_GE(e[axis], 0.0f);
            EXPECT_LT(e[axis], 360.0f);
        }
        EXPECT_SAME_ROTATION(Quat::Euler(e), q);
    }
    // At and next to the poles yaw and roll merge; the rotation must still survive.
    const Quaternion pole = Quat::Euler(90, 30, 20);
    // With pitch at 90 the forward axis points down, so a roll of 20 acts as a yaw of -20. Yaw 30
    // and roll 20 therefore merge into yaw 10 with roll 0.
    EXPECT_FLOAT_EQ(Quat::EulerAngles(pole).z, 0.0f);
    EXPECT_SAME_ROTATION(Quat::Euler(Quat::EulerAngles(pole)), pole);
    // These pitches sit just short of the poles on both sides, where the angles are poorly
    // determined, so only the rebuilt rotation is compared.
    for (float pitch : {89.99f, -89.99f, 89.9999f}) {
        const Quaternion nearPole = Quat::Euler(pitch, 30, 20);
        EXPECT_SAME_ROTATION(Quat::Euler(Quat::EulerAngles(nearPole)), nearPole) << pitch;
    }
}

TEST(Quat, LookRotationFacesForwardAndKeepsUpright) {
    // Several directions are not unit length, so LookRotation has to cope with any non-zero
    // length; the expected forward is normalized to match.
    const Vector3 directions[] = {Vec3::Right, Vec3::Back, {0, 1, 1}, {1, -2, 3}, {-4, 0.5f, -1}};
    for (const Vector3& direction : directions) {
        SCOPED_TRACE(::testing::PrintToString(direction));
        const Quaternion q = Quat::LookRotation(direction);
        EXPECT_VEC3_NEAR(q * Vec3::Forward, Vec3::Normalized(direction), 1e-5f);
        // Upright: no roll, so the right vector stays level and up leans towards Up.
        EXPECT_NEAR((q * Vec3::Right).y, 0.0f, 1e-5f);
        // A level right vector alone would also allow an upside-down result; a positive y on the
        // up vector excludes it.
        EXPECT_GT((q * Vec3::Up).y, 0.0f);
    }
    EXPECT_SAME_ROTATION(Quat::LookRotation(Vec3::Right), Quat::Euler(0, 90, 0));
    // Looking equally down and forward is a pitch of +45, as positive pitch looks down.
    EXPECT_SAME_ROTATION(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0));
}

TEST(Quat, LookRotationWithOtherUpAndDegenerateInput) {
    // Forward is unchanged and only the roll differs: the given up vector decides where local up
    // points, here to the right.
    const Quaternion rolled = Quat::LookRotation(Vec3::Forward, Vec3::Right);
    EXPECT_VEC3_NEAR(rolled * Vec3::Forward, Vec3::Forward, 1e-5f);
    EXPECT_VEC3_NEAR(rolled * Vec3::Up, Vec3::Right, 1e-5f);

    // Up parallel to forward: still faces forward.
    EXPECT_VEC3_NEAR(Quat::LookRotation(Vec3::Up) * Vec3::Forward, Vec3::Up, 1e-5f);
    EXPECT_VEC3_NEAR(Quat::LookRotation({0, -3, 0}) * Vec3::Forward, Vec3::Down, 1e-5f);
    // A zero vector has no direction to face, so the result is the identity instead of NaN
    // components from normalizing it.
    EXPECT_SAME_ROTATION(Quat::LookRotation(Vec3::Zero), Quat::Identity);
}

TEST(Quat, FromToRotationIsTheShortestTurn) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // Opposite vectors have no unique turning axis, as any perpendicular one gives a 180 degree
    // turn. The checks therefore cover where the vector lands and how large the turn is, not a
    // particular quaternion. Equal vectors must give a turn of 0.
    const Case cases[] = {
        {Vec3::Forward, Vec3::Right}, {Vec3::Right, {0, 5, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}},
        {Vec3::Forward, Vec3::Back},  {Vec3::Up, Vec3::Down},   {Vec3::Right, Vec3::Left},
        {Vec3::Up, Vec3::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        EXPECT_VEC3_NEAR(q * Vec3::Normalized(c.from), Vec3::Normalized(c.to), 1e-5f);
        // Matching the angle between the vectors is what proves the turn is the shortest; many
        // longer rotations also carry one vector onto the other.
        EXPECT_NEAR(Quat::Angle(Quat::Identity, q), Vec3::Angle(c.from, c.to), 1e-2f);
    }
}

TEST(Quat, SlerpFollowsTheShorterArcAndClamps) {
    const Quaternion a = Quat::Identity;
    const Quaternion b = Quat::AngleAxis(90, Vec3::Up);
    EXPECT_SAME_ROTATION(Quat::Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::Up));
    EXPECT_SAME_ROTATION(Quat::Slerp(a, b, 0.25f), Quat::AngleAxis(22.5f, Vec3::Up));
    // Slerp clamps its factor to 0..1, so 2 stops at b and -1 at a. The unclamped form carries on
    // at the same rate, reaching 2 * 90 = 180 degrees.
    EXPECT_SAME_ROTATION(Quat::Slerp(a, b, 2.0f), b);
    EXPECT_SAME_ROTATION(Quat::Slerp(a, b, -1.0f), a);
    EXPECT_SAME_ROTATION(Quat::SlerpUnclamped(a, b, 2.0f), Quat::AngleAxis(180, Vec3::Up));
    // The same target written with the opposite sign still goes the short way.
    EXPECT_SAME_ROTATION(Quat::Slerp(a, -b, 0.5f), Quat::AngleAxis(45, Vec3::Up));
}

TEST(Quat, AngleInverseAndRotateTowards) {
    // The axis is not unit length, yet the measured angle is still 30, so AngleAxis must not let
    // the axis length affect the turn.
    const Quaternion q = Quat::AngleAxis(30, {1, 2, -1});
    EXPECT_NEAR(Quat::Angle(Quat::Identity, q), 30.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(q, -q), 0.0f, 1e-3f);
    // Yaws of 10 and 350 are 20 degrees apart across zero, not 340.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0)), 20.0f, 1e-3f);
    // Small angles stay accurate rather than collapsing to zero.
    EXPECT_NEAR(Quat::Angle(Quat::Identity, Quat::AngleAxis(0.05f, Vec3::Up)), 0.05f, 1e-3f);
    EXPECT_SAME_ROTATION(q * Quat::Inverse(q), Quat::Identity);

    // The last argument is the largest step in degrees. 30 covers a third of the 90 degree gap,
    // while 100 exceeds it and must stop at the target without overshooting.
    const Quaternion target = Quat::AngleAxis(90, Vec3::Up);
    EXPECT_SAME_ROTATION(Quat::RotateTowards(Quat::Identity, target, 30),
                         Quat::AngleAxis(30, Vec3::Up));
    EXPECT_SAME_ROTATION(Quat::RotateTowards(Quat::Identity, target, 100), target);
    // Nothing remains to turn here, so a fraction computed as step over remaining angle would
    // divide by zero; the target must come back unchanged.
    EXPECT_SAME_ROTATION(Quat::RotateTowards(target, target, 5), target);
}
