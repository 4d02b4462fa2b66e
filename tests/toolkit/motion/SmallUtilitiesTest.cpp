/*
 * Tests small helpers that share little beyond this file: a sliding window of vectors, a gain that
 * rises and decays, a stack that reveals children one by one, a CSV reader and easing curves. The
 * vector, CSV and easing tests call their code directly. The gain and child tests need a scene,
 * and the gain moves only when Tick runs a fixed step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/TempDir.h"
#include "toolkit/motion/CSVReader.h"
#include "toolkit/motion/ChildActivationStackManager.h"
#include "toolkit/motion/GainKeeper.h"
#include "toolkit/motion/RegisterMotion.h"
#include "toolkit/motion/Vector3Accumulator.h"

namespace {

using namespace platform;
using Utilities::GainKeeper;
using Utilities::Vector3Accumulator;

TEST(Vector3AccumulatorTest, KeepsTheLastVectorsOfItsWindow) {
    const Vector3 a{1, 0, 0}, b{0, 2, 0}, c{0, 0, 3}, d{4, 4, 4};
    Vector3Accumulator accumulator(3);
    accumulator.Push(a);
    // The first push fills the whole window, so an average taken early is not pulled toward zero
    // by empty slots.
    EXPECT_EQ(accumulator.Vectors(), (std::vector<Vector3>{a, a, a}));
    accumulator.Push(b);
    accumulator.Push(c);
    EXPECT_EQ(accumulator.Vectors(), (std::vector<Vector3>{a, b, c}));
    accumulator.Push(d);
    EXPECT_EQ(accumulator.Vectors(), (std::vector<Vector3>{b, c, d}));
    const Vector3 mean = accumulator.AverageVector();
    // The window now holds b, c and d: x is (0 + 0 + 4) / 3, y is (2 + 0 + 4) / 3 and z is (0 + 3
    // + 4) / 3.
    EXPECT_NEAR(mean.x, 4.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(mean.y, 2.0f, 1e-6f);
    EXPECT_NEAR(mean.z, 7.0f / 3.0f, 1e-6f);

    // A window of length 0 stores nothing, and its average is zero instead of a division by zero.
    Vector3Accumulator none(0);
    none.Fill(a);
    none.Push(b);
    EXPECT_TRUE(none.Vectors().empty());
    EXPECT_EQ(none.AverageVector(), Vector3(0.0f));
}

class GainScene : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMotionComponents(); }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    // Builds a keeper whose rate closes the given share of its remaining gap in each tick; the
    // value then runs from 2 at rate 0 to 6 at rate 1.
    GainKeeper* Keeper(float multiplier) {
        const nlohmann::json node = {{"name", "Gain"},
                                     {"components",
                                      {{{"type", "GainKeeper"},
                                        {"_chaserDeltaMultiplier", multiplier},
                                        {"_keepDuration", 0.5},
                                        {"_minValue", 2},
                                        {"_maxValue", 6}}}}};
        GameObject* o = Templates::Build(scene, node, "Gain.json", nullptr);
        return o->GetComponent<GainKeeper>();
    }
    Scene scene;
};

TEST_F(GainScene, TheRateRisesHoldsWhileAskedAndFallsBack) {
    GainKeeper* gain = Keeper(0.1f);
    Tick();
    EXPECT_EQ(gain->CurrentRate(), 0.0f);
    EXPECT_EQ(gain->CurrentValue(), 2.0f);
    gain->BeginGain();
    Tick(10);
    // Each tick leaves 0.9 of the gap, so ten ticks give 1 - 0.9^10, about 0.651, and a value of
    // about 4.6.
    EXPECT_NEAR(gain->CurrentRate(), 1.0f - std::pow(0.9f, 10.0f), 1e-4f);
    EXPECT_TRUE(gain->IsGaining());
    EXPECT_NEAR(gain->CurrentValue(), 2.0f + 4.0f * gain->CurrentRate(), 1e-5f);
    // Asked again before the hold of 0.5 s ran out: the rate keeps rising past it.
    gain->BeginGain();
    Tick(20);
    // 30 ticks of rising give about 0.958. Without the second call the hold would have ended after
    // 25, and the rate would already be falling.
    EXPECT_GT(gain->CurrentRate(), 0.95f);
    // 25 ticks after the last call the hold ends and the rate glides back down.
    Tick(6);
    const float top = gain->CurrentRate();
    Tick(20);
    // Falling uses the same share per tick: 0.9^20 is about 0.12, well under the 0.2 allowed.
    EXPECT_LT(gain->CurrentRate(), top * 0.2f);
    EXPECT_FALSE(gain->IsGaining());
}

TEST_F(GainScene, ResetRestsOnZeroAtOnce) {
    GainKeeper* gain = Keeper(0.5f);
    gain->BeginGain();
    Tick(5);
    ASSERT_TRUE(gain->IsGaining());
    gain->Reset();
    EXPECT_EQ(gain->CurrentRate(), 0.0f);
    // Only 5 of the 25 held ticks had passed. Reset must cancel the hold too, or this tick would
    // lift the rate to 0.5.
    Tick();
    EXPECT_EQ(gain->CurrentRate(), 0.0f);
}

TEST_F(GainScene, ChildrenAreHiddenThenShownOneAfterAnother) {
    GameObject* parent = scene.CreateObject("Stack");
    for (const char* name : {"A", "B", "C"}) {
        scene.CreateObject(name, &parent->GetTransform());
    }
    // Added after the children, because it counts and hides them as soon as it is attached.
    auto* stack = parent->AddComponent<ChildActivationStackManager>();
    ASSERT_EQ(stack->PoolCount(), 3);
    for (Transform* child : parent->GetTransform().Children()) {
        EXPECT_FALSE(child->GetGameObject().ActiveSelf());
    }
    // Once the last child is shown, further calls return it again rather than null or the first
    // one.
    const char* expected[] = {"A", "B", "C", "C"};
    for (const char* name : expected) {
        GameObject* shown = stack->ActivateNext();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Name(), name);
        EXPECT_TRUE(shown->ActiveSelf());
    }
    auto* empty = scene.CreateObject("Empty")->AddComponent<ChildActivationStackManager>();
    LogCapture log;
    EXPECT_EQ(empty->ActivateNext(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(CsvTest, TextSplitsAtLineFeedsAndEveryComma) {
    struct Case {
        const char* text;
        CSVReader::Rows rows;
    };
    // A closing line feed starts one more row holding a single empty field, and so does empty
    // text. A carriage return is not a line end here and stays in its field.
    const Case cases[] = {
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a,,b\n", {{"a", "", "b"}, {""}}},
        {"x,y\r\nz", {{"x", "y\r"}, {"z"}}},
        {"", {{""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSVReader::ParseCsvText(c.text), c.rows) << c.text;
    }
}

TEST(CsvTest, FilesEndLinesAtAnyLineEndAndDropTheByteOrderMark) {
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "table.csv").string();
    {
        // Binary mode keeps the mixed line ends as written on any platform. The surrounding block
        // closes the file, which flushes it before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "\xEF\xBB\xBF"
            << "id,name\r\n1,one\n2,\r3,three";
    }
    const CSVReader::Rows expected = {{"id", "name"}, {"1", "one"}, {"2", ""}, {"3", "three"}};
    EXPECT_EQ(CSVReader::ReadCsv(path), expected);
    LogCapture log;
    // A file that cannot be found gives no rows at all, unlike empty text, and logs one line.
    EXPECT_TRUE(CSVReader::ReadCsv((dir.Path() / "missing.csv").string()).empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(EasingTest, QuadraticCurvesOfAClampedValue) {
    struct Case {
        float v;
        float in;
        float out;
    };
    // The curves are v * v and 1 - (1 - v)^2, so 0.5 gives 0.25 and 0.75. Without clamping, an
    // input of 2 would give 4 and 0.
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 0.75f}, {1.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EasingFunctions::EaseInQuad(c.v), c.in) << c.v;
        EXPECT_FLOAT_EQ(EasingFunctions::EaseOutQuad(c.v), c.out) << c.v;
    }
}

}  // namespace
