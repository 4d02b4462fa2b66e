/*
 * Supplies GoogleTest with printers for glm types and two predicate-formatters, each wrapped in a
 * macro. A macro passes the source text of its arguments along with their values, the predicate
 * compares them, and on failure it builds a message from the text and the printed values.
 */
#pragma once
// Tolerant comparisons and readable printing for glm values in tests.
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"

namespace glm {
// The printers live in namespace glm because GoogleTest looks them up through the argument's own
// namespace.
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const quat& q, std::ostream* os) {
    *os << "quat(w=" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}  // namespace glm

namespace mathtest {

// The unnamed third parameter receives the text of the tolerance argument. It must stay, since
// EXPECT_PRED_FORMAT3 passes three texts before the three values.
inline ::testing::AssertionResult VecNear(const char* aText, const char* bText, const char*,
                                          const platform::Vector3& a, const platform::Vector3& b,
                                          float tolerance) {
    // The limit applies to each component, not to the distance: with a tolerance of 0.1, a
    // difference of (0.1, 0.1, 0.1) is meant to pass although its length is about 0.17. A NaN
    // component fails, because its comparison is false.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), platform::Vector3{tolerance}))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << aText << " = " << ::testing::PrintToString(a) << " but " << bText << " = "
           << ::testing::PrintToString(b) << " (tolerance " << tolerance << ")";
}

// q and -q are the same rotation, so either sign may match.
inline ::testing::AssertionResult SameRotation(const char* aText, const char* bText,
                                               const platform::Quaternion& a,
                                               const platform::Quaternion& b) {
    // The fixed 1e-4 applies to raw quaternion components, not to degrees.
    auto close = [](const platform::Quaternion& x, const platform::Quaternion& y) {
        const glm::vec4 d{x.w - y.w, x.x - y.x, x.y - y.y, x.z - y.z};
        return glm::all(glm::lessThanEqual(glm::abs(d), glm::vec4{1e-4f}));
    };
    if (close(a, b) || close(a, -b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << aText << " = " << ::testing::PrintToString(a) << " is not the rotation " << bText
           << " = " << ::testing::PrintToString(b);
}

}  // namespace mathtest

// The leading :: lets the macros be used from any namespace.
#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::mathtest::VecNear, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b) EXPECT_PRED_FORMAT2(::mathtest::SameRotation, a, b)
