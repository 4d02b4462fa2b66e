// Colours, curves and gradients read from and written to data.
#include <gtest/gtest.h>

#include "platform/assets/MathCodecs.h"
#include "platform/core/Log.h"

using namespace platform;
using nlohmann::json;

namespace {

// Runs the codec for T outside a level, with a made-up file and field name for its messages. The
// result is the codec's own success flag.
template <class T>
bool ReadInto(const json& value, T& out, std::vector<std::string>* errors = nullptr) {
    ReadContext context;
    context.file = "test.json";
    std::vector<std::string> collected;
    // Errors are collected even when the caller passes no vector; they then land in the local one
    // and are dropped on return.
    context.collectErrors = errors != nullptr ? errors : &collected;
    return FieldCodec<T>::Read(value, out, context, "_field");
}

TEST(MathCodecsTest, ColoursReadFromEveryForm) {
    struct Case {
        json value;
        Color expected;
    };
    // Hex pairs are divided by 255, so 80 in "#FF8000" is 128 / 255, about 0.502. Upper and lower
    // case digits both work. Forms without an alpha, whether array, hex or object, get alpha 1.
    const Case cases[] = {
        {json::array({1.0, 0.5, 0.25}), Color(1.0f, 0.5f, 0.25f, 1.0f)},
        {json::array({0.1, 0.2, 0.3, 0.4}), Color(0.1f, 0.2f, 0.3f, 0.4f)},
        {"#FF8000", Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
        {"#ff000080", Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)},
        {json{{"r", 0.5}, {"g", 0.0}, {"b", 1.0}}, Color(0.5f, 0.0f, 1.0f, 1.0f)},
        {json{{"r", 0.5}, {"g", 0.0}, {"b", 1.0}, {"a", 0.0}}, Color(0.5f, 0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        Color out;
        EXPECT_TRUE(ReadInto(c.value, out)) << c.value.dump();
        EXPECT_NEAR(out.r, c.expected.r, 1e-5f) << c.value.dump();
        EXPECT_NEAR(out.g, c.expected.g, 1e-5f) << c.value.dump();
        EXPECT_NEAR(out.b, c.expected.b, 1e-5f) << c.value.dump();
        EXPECT_NEAR(out.a, c.expected.a, 1e-5f) << c.value.dump();
    }
}

TEST(MathCodecsTest, BadColoursAreReportedAndLeaveTheValue) {
    // In order: a word, five hex digits, two channels, a text among the channels, a bare number,
    // and an object lacking g and b.
    const json bad[] = {"red", "#12345",      json::array({1, 2}), json::array({1, "x", 0}),
                        3,     json{{"r", 1}}};
    for (const json& value : bad) {
        Color out = Color::Magenta;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadInto(value, out, &errors)) << value.dump();
        EXPECT_EQ(out, Color::Magenta) << value.dump();
        // Asserted rather than expected, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << value.dump();
        EXPECT_NE(errors[0].find("field '_field'"), std::string::npos) << errors[0];
    }
}

TEST(MathCodecsTest, CurvesReadKeysInEachFormAndRoundTrip) {
    // The three forms describe one curve with keys at time 0 and time 1. A key may be an object or
    // an array, and a two-number array leaves the tangents out.
    const json forms[] = {
        json{{"keys", json::array({json::array({0, 0}), json::array({1, 2, 2, 2})})}},
        json::array({json{{"time", 0}, {"value", 0}}, json::array({1, 2, 2, 2})}),
        json::array({json::array({1, 2, 2, 2}), json::array({0, 0})}),  // sorted on read
    };
    for (const json& value : forms) {
        AnimationCurve curve;
        ASSERT_TRUE(ReadInto(value, curve)) << value.dump();
        ASSERT_EQ(curve.Length(), 2) << value.dump();
        // Index 1 must be the key at time 1 even for the third form, which lists it first.
        EXPECT_FLOAT_EQ(curve[1].value, 2.0f);
        EXPECT_FLOAT_EQ(curve[1].inTangent, 2.0f);
        // Time 2 lies past the last key, so its value 2 is held. Continuing along the tangent of 2
        // would give 4.
        EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 2.0f);

        WriteContext write;
        AnimationCurve again;
        // Writes the curve and reads it back. Comparing whole curves also covers the tangents that
        // the first key did not state.
        ASSERT_TRUE(ReadInto(FieldCodec<AnimationCurve>::Write(curve, write), again));
        EXPECT_EQ(again, curve);
    }
    AnimationCurve flat;
    // A bare number stands for a constant curve.
    ASSERT_TRUE(ReadInto(json(0.75), flat));
    EXPECT_FLOAT_EQ(flat.Evaluate(0.3f), 0.75f);
}

TEST(MathCodecsTest, BadCurvesKeepTheirPreviousKeys) {
    // In order: a word, an object without "keys", a key with a time but no value as an array, and
    // the same as an object.
    const json bad[] = {"linear", json{{"points", json::array()}}, json::array({json::array({1})}),
                        json::array({json{{"time", 0}}})};
    for (const json& value : bad) {
        // Starts from a real curve, so a failed read that cleared or partly replaced the keys
        // would show in the comparison.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        EXPECT_FALSE(ReadInto(value, curve)) << value.dump();
        EXPECT_EQ(curve, AnimationCurve::Linear(0, 0, 1, 1)) << value.dump();
    }
}

TEST(MathCodecsTest, GradientsReadColourAndAlphaKeysAndRoundTrip) {
    // Colour and alpha have separate keys at separate times: red to blue runs from 0 to 1, while
    // the alpha keys begin at 0.5.
    const json value = {
        {"colorKeys", json::array({json{{"color", "#FF0000"}, {"time", 0}},
                                   json{{"color", json::array({0, 0, 1})}, {"time", 1}}})},
        {"alphaKeys",
         json::array({json{{"alpha", 1}, {"time", 0.5}}, json{{"alpha", 0}, {"time", 1}}})}};
    Gradient gradient;
    ASSERT_TRUE(ReadInto(value, gradient));
    // Halfway between red and blue gives 0.5 for both channels, and alpha is 1 because its first
    // key lies here. At 0.75, midway between alpha 1 and alpha 0, it is 0.5.
    const Color middle = gradient.Evaluate(0.5f);
    EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.b, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.a, 1.0f, 1e-5f);
    EXPECT_NEAR(gradient.Evaluate(0.75f).a, 0.5f, 1e-5f);

    WriteContext write;
    Gradient again;
    ASSERT_TRUE(ReadInto(FieldCodec<Gradient>::Write(gradient, write), again));
    // The samples fall before the first alpha key, inside the fade and on the last key, so a lost
    // or shifted key of either kind would show.
    for (float t : {0.0f, 0.3f, 0.8f, 1.0f}) {
        EXPECT_EQ(again.Evaluate(t), gradient.Evaluate(t)) << t;
    }

    // Holds the same keys as gradient, so after the refused read of a key without a colour it must
    // still evaluate to middle.
    Gradient untouched(gradient.ColorKeys(), gradient.AlphaKeys());
    EXPECT_FALSE(ReadInto(json{{"colorKeys", json::array({json{{"time", 0}}})}}, untouched));
    EXPECT_EQ(untouched.Evaluate(0.5f), middle);
}

}  // namespace
