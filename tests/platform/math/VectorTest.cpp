/*
 * Checks the scalar, vector and matrix helpers against values worked out by hand. Most checks are
 * single calls that share nothing, compared exactly where a helper should land on a given value
 * and within a tolerance where rounding enters. The two SmoothDamp tests instead feed position and
 * velocity from one frame into the next, so their loops simulate time and depend on frame order.
 * Some results are checked against another helper, such as a signed angle against a quaternion
 * turn, so the sign conventions of the two must stay the same.
 */
#include <gtest/gtest.h>

#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "tests/platform/math/MathExpect.h"

using namespace platform;

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    // The calls run while the table is built; the loop below only compares. Some rows by hand:
    // SmoothStep at 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10 is 1.5625.
    // PingPong(4, 3) has gone 1 past the end, so it is back at 2. DeltaAngle(0, 725) drops two
    // full turns and leaves 5. Clamp with min 3 above max 1 pins that min wins.
    const Case cases[] = {
        {"Clamp inside", Mathf::Clamp(2.0f, 1.0f, 3.0f), 2.0f},
        {"Clamp with min > max", Mathf::Clamp(2.0f, 3.0f, 1.0f), 3.0f},
        {"Clamp01 above", Mathf::Clamp01(1.5f), 1.0f},
        {"Lerp clamps", Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f},
        {"LerpUnclamped", Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f},
        {"InverseLerp", Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f},
        {"InverseLerp reversed", Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f},
        {"InverseLerp clamps", Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f},
        {"InverseLerp empty range", Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f},
        {"MoveTowards step", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards lands", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"MoveTowards down", Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"Repeat", Mathf::Repeat(7.0f, 3.0f), 1.0f},
        {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"PingPong rising", Mathf::PingPong(1.0f, 3.0f), 1.0f},
        {"PingPong falling", Mathf::PingPong(4.0f, 3.0f), 2.0f},
        {"PingPong second lap", Mathf::PingPong(7.0f, 3.0f), 1.0f},
        {"SmoothStep middle", Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f},
        {"SmoothStep quarter", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
        {"SmoothStep clamps", Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f},
        {"DeltaAngle across 0", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle backwards", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle half turn", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle many turns", Mathf::DeltaAngle(0.0f, 725.0f), 5.0f},
        {"LerpAngle short way", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"MoveTowardsAngle", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"Sign of zero", Mathf::Sign(0.0f), 1.0f},
        {"Sign of negative zero", Mathf::Sign(-0.0f), 1.0f},
        {"Sign negative", Mathf::Sign(-0.1f), -1.0f},
        {"Round half to even", Mathf::Round(2.5f), 2.0f},
        {"Round half to even up", Mathf::Round(3.5f), 4.0f},
        {"RoundToInt negative half", static_cast<float>(Mathf::RoundToInt(-2.5f)), -2.0f},
        {"FloorToInt negative", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1.0f},
        {"CeilToInt", static_cast<float>(Mathf::CeilToInt(1.01f)), 2.0f},
    };
    for (const Case& c : cases) {
        // The tolerance is absolute. Floats near 360 lie about 3e-5 apart, so the two rows that
        // expect 355 and 360 have to match exactly.
        EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.what;
    }
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
    EXPECT_NEAR(Mathf::Rad2Deg * Mathf::Deg2Rad, 1.0f, 1e-6f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);

    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    // These two values differ by about 1.2e-4, far more than the 1e-5 that is rejected for 1.0
    // below, so the tolerance has to grow with the size of the operands.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
}

TEST(Mathf, SmoothDampArrivesWithoutOvershootAndHonoursMaxSpeed) {
    float value = 0.0f;
    float velocity = 0.0f;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 120; ++frame) {
        // The velocity lives outside the loop because the helper carries its speed from frame to
        // frame through it. A fresh zero on each frame would restart the motion.
        const float next = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, dt);
        EXPECT_GE(next, value);
        EXPECT_LE(next, 10.0f);
        value = next;
    }
    EXPECT_NEAR(value, 10.0f, 0.05f);

    // Both must be reset, or the second run would begin with speed left over from the first.
    value = 0.0f;
    velocity = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const float next = Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, dt, 5.0f);
        // At 5 units a second one frame may cover 5 / 60, about 0.083; the factor 1.01 leaves room
        // for rounding. Thirty frames cover 2.5 of the 100 units at most, so the limit is in force
        // during the whole run.
        EXPECT_LE(next - value, 5.0f * dt * 1.01f);
        value = next;
    }
}

TEST(Vec3, MoveAndClampStopExactly) {
    EXPECT_VEC3_NEAR(Vec3::MoveTowards(Vec3::Zero, {3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0), 1e-6f);
    // The step equals the distance, so the target itself must come back, hence the exact
    // comparison.
    EXPECT_EQ(Vec3::MoveTowards(Vec3::Zero, {3, 4, 0}, 5.0f), Vector3(3, 4, 0));
    // With no distance left there is no direction to normalize; a division by the zero length
    // would give NaN and fail here.
    EXPECT_EQ(Vec3::MoveTowards(Vec3::One, Vec3::One, 1.0f), Vec3::One);
    EXPECT_VEC3_NEAR(Vec3::ClampMagnitude({3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0), 1e-6f);
    EXPECT_EQ(Vec3::ClampMagnitude({3, 4, 0}, 6.0f), Vector3(3, 4, 0));
    EXPECT_EQ(Vec3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
    EXPECT_EQ(Vec3::Max({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
}

TEST(Vec3, AnglesAgreeWithAngleAxis) {
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward, Vec3::Right), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 1, 0}, {2, 0, 0}), 45.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(Vec3::Up, Vec3::Down), 180.0f, 1e-4f);
    // A zero vector has no direction, and the agreed answer is 0 rather than NaN.
    EXPECT_EQ(Vec3::Angle(Vec3::Zero, Vec3::Up), 0.0f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward, Vec3::Right, Vec3::Up), 90.0f, 1e-4f);

    const Vector3 axis = Vec3::Normalized({1, 2, -1});
    // The cross product makes v perpendicular to the axis. Only then does a turn about the axis
    // move v by the full angle; a part along the axis would make the measured angle smaller.
    const Vector3 v = Vec3::Normalized(Vec3::Cross(axis, Vec3::Up));
    for (float degrees : {-150.0f, -30.0f, 45.0f, 170.0f}) {
        const Vector3 turned = Quat::AngleAxis(degrees, axis) * v;
        EXPECT_NEAR(Vec3::SignedAngle(v, turned, axis), degrees, 1e-2f);
    }
}

TEST(Vec3, ProjectionsAndReflection) {
    const Vector3 v{3, 4, 5};
    // The normal has length 2 on purpose: Project must divide by its squared length. The dot
    // product is 8, 8 / 4 = 2, and twice the normal is (0, 4, 0).
    const Vector3 normal{0, 2, 0};
    EXPECT_VEC3_NEAR(Vec3::Project(v, normal), Vector3(0, 4, 0), 1e-6f);
    EXPECT_VEC3_NEAR(Vec3::ProjectOnPlane(v, normal), Vector3(3, 0, 5), 1e-6f);
    const Vector3 slanted{1, 1, 1};
    EXPECT_NEAR(Vec3::Dot(Vec3::ProjectOnPlane(v, slanted), slanted), 0.0f, 1e-5f);
    // The two projections split v into parts along and across the normal, so their sum must
    // restore it.
    EXPECT_VEC3_NEAR(Vec3::Project(v, slanted) + Vec3::ProjectOnPlane(v, slanted), v, 1e-5f);
    EXPECT_EQ(Vec3::Project(v, Vec3::Zero), Vec3::Zero);
    EXPECT_VEC3_NEAR(Vec3::Reflect({1, -1, 0}, Vec3::Up), Vector3(1, 1, 0), 1e-6f);
}

TEST(Vec3, SmoothDampConvergesWithoutPassingTheTarget) {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    const Vector3 target{4, -2, 1};
    for (int frame = 0; frame < 120; ++frame) {
        position = Vec3::SmoothDamp(position, target, velocity, 0.25f, 1.0f / 60.0f);
        EXPECT_LE(Vec3::Dot(position, target - position) / Vec3::SqrMagnitude(target), 1.0f);
        // The dot product turns negative once the position crosses the plane through the target
        // that faces the origin, which is what overshooting would look like.
        EXPECT_GE(Vec3::Dot(target - position, target), 0.0f);
    }
    EXPECT_VEC3_NEAR(position, target, 0.01f);
}

TEST(Vec2, Helpers) {
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::Right, Vec2::Up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::SignedAngle(Vec2::Up, Vec2::Right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vec2::Angle({1, 1}, {-1, 1}), 90.0f, 1e-4f);
    EXPECT_EQ(Vec2::Perpendicular({2, 1}), Vector2(-1, 2));
    EXPECT_EQ(Vec2::MoveTowards({0, 0}, {0, 3}, 1.0f), Vector2(0, 1));
    EXPECT_EQ(Vec2::ClampMagnitude({0, 3}, 1.0f), Vector2(0, 1));
    EXPECT_EQ(Vec2::Reflect({1, -1}, Vec2::Up), Vector2(1, 1));
    EXPECT_EQ(Vec2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
}

TEST(Mat4, TrsAppliesScaleThenRotationThenTranslation) {
    const Vector3 position{1, 2, 3};
    const Quaternion rotation = Quat::Euler(0, 90, 0);
    const Vector3 scale{2, 1, 1};
    const Matrix4x4 m = Mat4::TRS(position, rotation, scale);

    // Local +x, doubled, turned to -z, then moved.
    EXPECT_VEC3_NEAR(Mat4::MultiplyPoint3x4(m, Vec3::Right), Vector3(1, 2, 1), 1e-5f);
    EXPECT_VEC3_NEAR(Mat4::MultiplyPoint(m, Vec3::Right), Vector3(1, 2, 1), 1e-5f);
    // A direction takes scale and rotation but no translation: +x becomes (2, 0, 0), then (0, 0,
    // -2).
    EXPECT_VEC3_NEAR(Mat4::MultiplyVector(m, Vec3::Right), Vector3(0, 0, -2), 1e-5f);
    EXPECT_VEC3_NEAR(Mat4::GetPosition(m), position, 1e-6f);
    // The scale is uneven, so transposing the rotation part would not be enough to get back to +x.
    EXPECT_VEC3_NEAR(Mat4::MultiplyPoint3x4(Mat4::Inverse(m), Vector3(1, 2, 1)), Vec3::Right,
                     1e-5f);
}
