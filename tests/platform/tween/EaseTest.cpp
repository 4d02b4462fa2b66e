/*
 * Checks the easing curves in three ways: by rules that hold for every curve, by values worked out
 * by hand, and by the symmetry between the In, Out and InOut forms. It then covers the text side,
 * turning a curve into its name and back and passing it through JSON as a field of a small
 * settings struct. The loops walk the enum by number from 0 to EaseCount - 1, so they depend on
 * its order: Linear first, then groups of three.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/storage/JsonUtility.h"
#include "platform/tween/Ease.h"

using namespace platform;

namespace {

// Lets a loop counter stand in for an enumerator. There is no range check, and NamesRoundTrip
// relies on that to ask for the name of the value one past the last curve.
Ease At(int index) {
    return static_cast<Ease>(index);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < EaseCount; ++i) {
        SCOPED_TRACE(std::string(EaseName(At(i))));
        EXPECT_EQ(EaseValue(At(i), 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(At(i), 1.0f), 1.0f);
        // Progress outside the range, NaN included, reads as the nearer end.
        EXPECT_EQ(EaseValue(At(i), -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(At(i), 1.5f), 1.0f);
        EXPECT_EQ(EaseValue(At(i), std::nanf("")), 0.0f);
        // Near the ends the curve meets them: no jump on the first or last frame.
        EXPECT_NEAR(EaseValue(At(i), 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(EaseValue(At(i), 1.0f - 1e-4f), 1.0f, 0.01f);
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The power curves can be checked by hand: InOutQuart at 0.75 is 1 - 8 * 0.25^4 = 0.96875.
    // Back and Elastic leave the 0..1 range on the way, for example -0.0877 and 1.0877, so code
    // that uses an eased value can't assume it stays between the ends.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.25f, 0.125f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},         {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},         {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},    {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},          {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},      {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},    {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},       {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},     {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first bounce touches the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Out mirrors In through the centre, and InOut is point-symmetric about (0.5, 0.5).
TEST(Ease, FamiliesAreMirrorImages) {
    // Linear at index 0 belongs to no family, hence the - 1. With 25 curves, numbered 0 to 24,
    // this gives 24 / 3 = 8 families. A curve inserted among them would shift the indices computed
    // below.
    const int families = (EaseCount - 1) / 3;
    for (int family = 0; family < families; ++family) {
        const Ease in = At(1 + family * 3);
        const Ease out = At(2 + family * 3);
        const Ease inOut = At(3 + family * 3);
        SCOPED_TRACE(std::string(EaseName(in)));
        // Ten samples from 0.05 to about 0.95, clear of the ends and the centre. The step is
        // summed in float and drifts a little, so the tolerance is wider than the 1e-5 used for
        // the midpoints.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 1e-4f) << t;
            EXPECT_NEAR(EaseValue(inOut, 1.0f - t), 1.0f - EaseValue(inOut, t), 1e-4f) << t;
        }
    }
}

TEST(Ease, NamesRoundTrip) {
    for (int i = 0; i < EaseCount; ++i) {
        Ease read = Ease::Linear;
        ASSERT_TRUE(EaseFromName(EaseName(At(i)), read)) << i;
        EXPECT_EQ(read, At(i));
    }
    Ease read = Ease::Linear;
    // Matching ignores case but needs the whole name: a longer word that merely begins with a
    // valid name is refused.
    EXPECT_TRUE(EaseFromName("outcubic", read));
    EXPECT_EQ(read, Ease::OutCubic);
    EXPECT_FALSE(EaseFromName("OutCubicish", read));
    EXPECT_EQ(EaseName(At(EaseCount)), "");
}

struct PopSettings {
    Ease ease = Ease::Linear;
    float duration = 0.3f;
    // Each string is the JSON key for the member beside it. The tests below spell out "ease" in
    // their data, so renaming that key breaks them.
    static void Describe(Fields<PopSettings>& f) {
        f.Field("ease", &PopSettings::ease).Field("duration", &PopSettings::duration);
    }
};

TEST(Ease, ReadsFromDataByNameOrNumber) {
    struct Case {
        const char* json;
        bool ok;
        Ease expected;
        const char* error;
    };
    // Number 5 is OutCubic because Linear is 0, the Quad family takes 1 to 3 and InCubic is 4. The
    // values 1.5 and null fail as the wrong kind of value, with a different message from whole
    // numbers out of range.
    const Case cases[] = {
        {R"({"ease": "OutCubic"})", true, Ease::OutCubic, ""},
        {R"({"ease": "inoutback"})", true, Ease::InOutBack, ""},
        {R"({"ease": 5})", true, Ease::OutCubic, ""},
        {R"({"ease": 0})", true, Ease::Linear, ""},
        {R"({"ease": "Wobbly"})", false, Ease::InQuad, "unknown ease 'Wobbly'"},
        {R"({"ease": 25})", false, Ease::InQuad, "not between 0 and 24"},
        {R"({"ease": -1})", false, Ease::InQuad, "not between 0 and 24"},
        {R"({"ease": 1.5})", false, Ease::InQuad, "expected an ease name"},
        {R"({"ease": null})", false, Ease::InQuad, "expected an ease name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        PopSettings settings;
        // No successful row expects InQuad, so finding it afterwards means the read left the field
        // alone.
        settings.ease = Ease::InQuad;
        std::string error;
        EXPECT_EQ(JsonUtility::FromJson(c.json, settings, &error), c.ok);
        EXPECT_EQ(settings.ease, c.expected);  // a failed read keeps the old value
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Ease, WritesItsName) {
    PopSettings settings;
    settings.ease = Ease::OutElastic;
    const std::string json = JsonUtility::ToJson(settings);
    // The pattern has no space after the colon, so this also fixes the compact form of the output.
    EXPECT_NE(json.find(R"("ease":"OutElastic")"), std::string::npos) << json;
    PopSettings back;
    ASSERT_TRUE(JsonUtility::FromJson(json, back));
    EXPECT_EQ(back.ease, Ease::OutElastic);
}

}  // namespace
