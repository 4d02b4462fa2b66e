/*
 * Pins how a number turns into a scale: the base scale plus one step for each whole number above
 * one, the same on all three axes. Settings come either from their defaults or from inline JSON
 * that Read passes through the field list, so the data keys and the arithmetic are tested
 * together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/numbers/NumberSetterSettings.h"
#include "platform/assets/Fields.h"

namespace {

using platform::Vector3;

// Failures are reported with EXPECT because ASSERT returns without a value, which a function that
// returns settings cannot do.
NumberSetterSettings Read(const nlohmann::json& json) {
    NumberSetterSettings settings;
    platform::ReadContext context;
    context.file = "test";
    EXPECT_TRUE(
        platform::ReadFields(platform::FieldsOf<NumberSetterSettings>(), &settings, json, context));
    EXPECT_EQ(context.errors, 0);
    return settings;
}

TEST(NumberSetterSettings, DefaultsScaleOneAtOneAndTwoAtOneThousandAndOne) {
    const NumberSetterSettings defaults;
    EXPECT_FALSE(defaults.AutoScaleWithNumEnabled());
    EXPECT_EQ(defaults.AngleOffsetValue(), Vector3(0.0f));
    // With base 1 and step 0.001, 101 gives 1 + 100 * 0.001 = 1.1 and -999 gives 1 - 1000 * 0.001
    // = 0. Numbers below one shrink the scale; they are not clamped to the base.
    const struct {
        std::int32_t num;
        float scale;
    } cases[] = {{1, 1.0f}, {1001, 2.0f}, {101, 1.1f}, {0, 0.999f}, {-999, 0.0f}};
    for (const auto& c : cases) {
        const Vector3 scale = defaults.GetScaleWithNum(c.num);
        EXPECT_NEAR(scale.x, c.scale, 1e-6f) << c.num;
        EXPECT_EQ(scale.y, scale.x);
        EXPECT_EQ(scale.z, scale.x);
    }
}

TEST(NumberSetterSettings, FieldsReadFromData) {
    const NumberSetterSettings s = Read({{"_angleOffsetValue", {30, 0, 5}},
                                         {"_autoScaleWithNumEnabled", true},
                                         {"_baseScale", 0.5},
                                         {"_scaleStepWithNum", 0.25}});
    EXPECT_TRUE(s.AutoScaleWithNumEnabled());
    EXPECT_EQ(s.AngleOffsetValue(), Vector3(30.0f, 0.0f, 5.0f));
    // Four steps above one: 0.5 + 4 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(s.GetScaleWithNum(5).x, 1.5f);
}

TEST(NumberSetterSettings, ExtremeNumbersDoNotOverflowTheStepCount) {
    const NumberSetterSettings s = Read({{"_baseScale", 0.0}, {"_scaleStepWithNum", 1.0}});
    const auto min = std::numeric_limits<std::int32_t>::min();
    const auto max = std::numeric_limits<std::int32_t>::max();
    // Base 0 and step 1 make the scale equal the step count. For the minimum that is -2147483649,
    // one below the 32-bit range, so the count needs a wider type.
    EXPECT_FLOAT_EQ(s.GetScaleWithNum(min).x,
                    static_cast<float>(static_cast<std::int64_t>(min) - 1));
    EXPECT_FLOAT_EQ(s.GetScaleWithNum(max).x, static_cast<float>(max - 1));
}

}  // namespace
