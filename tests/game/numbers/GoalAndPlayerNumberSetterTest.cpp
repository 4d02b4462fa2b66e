/*
 * Checks the two specialised number blocks on blocks built from the fixture's temporary assets. A
 * goal block wears its own materials, and as frames advance its clock it writes a base and an
 * emission colour into a property block for each slot and material, without changing the shared
 * materials. A player block is laid out like a plain one and takes its materials from
 * UpdateColorData. Most tests build a block, run frames or set a number, then read the slots'
 * renderers.
 */
#include <string>
#include <vector>

#include "game/numbers/GoalNumberSetter.h"
#include "game/numbers/PlayerNumberSetter.h"
#include "tests/game/numbers/NumberBlockFixture.h"

namespace numbers_test {
namespace {

// Black at 0 to white at 1, so a colour's red is the phase it was sampled at.
const json kRamp = {
    {"colorKeys", {{{"color", {0, 0, 0}}, {"time", 0}}, {{"color", {1, 1, 1}}, {"time", 1}}}},
    {"alphaKeys", {{{"alpha", 1}, {"time", 0}}, {{"alpha", 1}, {"time", 1}}}}};

class GoalNumberSetterTest : public NumberBlockScene {
  protected:
    // The type given here replaces the fixture's plain setter when the fields are merged, so the
    // block is created with a goal setter from the start. The result is null if the build fails or
    // yields another type.
    GoalNumberSetter* Goal(int slots, json fields = json::object()) {
        json goal = {{"type", "GoalNumberSetter"},
                     {"_goalMaterials", {"Materials/Special", "Materials/Negative"}},
                     {"_gradient", kRamp},
                     {"_colorStepCount", 4},
                     {"_hdrColorIntensity", 0.5}};
        // Replaces whole top-level fields: passing _colorStepCount as 0 drops the 4 and leaves the
        // gradient alone.
        goal.update(fields);
        return dynamic_cast<GoalNumberSetter*>(Block(slots, goal));
    }
    static MeshRenderer& Renderer(NumberSetter& block, int i) {
        return *Slot(block, i).GetComponent<MeshRenderer>();
    }
    // Without a property block the colour is -1 in every channel, which no phase of the ramp can
    // give. Black would pass for phase 0.
    static Color SlotColor(NumberSetter& block, int i, int material, const char* property) {
        const MaterialPropertyBlock* slotBlock = Renderer(block, i).SlotPropertyBlock(material);
        return slotBlock != nullptr ? slotBlock->GetColor(property) : Color(-1, -1, -1, -1);
    }
    static MaterialRef Material(const std::string& name) {
        return RenderAssets::LoadMaterial("Materials/" + name);
    }
};

TEST_F(GoalNumberSetterTest, KeepsTheAuthoredRowAndWearsTheGoalMaterials) {
    GoalNumberSetter* goal = Goal(3, {{"_currentNumber", 57}});
    ASSERT_NE(goal, nullptr);
    // Creation lays nothing out: the row is what the template holds.
    EXPECT_TRUE(goal->CurrentDisplayDigits().empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Renderer(*goal, i).SharedMaterials(),
                  (std::vector<MaterialRef>{Material("Special"), Material("Negative")}));
    }
    // A number update lays the row out but leaves the materials alone.
    goal->SetNumber(42);
    // Digits are listed from the ones upward, so 42 reads {2, 4}.
    EXPECT_EQ(goal->CurrentDisplayDigits(), (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(Renderer(*goal, 0).SharedMaterials().front(), Material("Special"));
    // The row must go on using the shared materials, not copies of its own.
    EXPECT_FALSE(Renderer(*goal, 0).OwnsMaterials());
}

TEST_F(GoalNumberSetterTest, TheColourWaveRunsAheadOneStepPerSlot) {
    GoalNumberSetter* goal = Goal(3);
    scene.RunFrame(0.1f);
    // Slot i samples the gradient (0.1 + i / 4) of a cycle in, wrapped into the cycle.
    const float phases[] = {0.1f, 0.35f, 0.6f};
    for (int i = 0; i < 3; ++i) {
        // Both goal materials of a slot get the same colours. Red equals the phase, and the
        // intensity of 0.5 halves it for the emission: slot 1 has 0.35 and 0.175.
        for (int m = 0; m < 2; ++m) {
            const Color base = SlotColor(*goal, i, m, "_BaseColor");
            const Color glow = SlotColor(*goal, i, m, "_EmissionColor");
            EXPECT_NEAR(base.r, phases[i], 1e-4f) << "slot " << i;
            EXPECT_NEAR(glow.r, phases[i] * 0.5f, 1e-4f) << "slot " << i;
            EXPECT_NEAR(glow.a, 0.5f, 1e-6f) << "alpha is scaled too";
        }
    }
    scene.RunFrame(0.3f);  // 0.4 in: slot 2 wraps past the end of the cycle
    // 0.4 + 2/4 is 0.9, still inside the cycle.
    EXPECT_NEAR(SlotColor(*goal, 2, 0, "_BaseColor").r, 0.9f, 1e-4f);
    scene.RunFrame(0.2f);
    // 0.6 + 2/4 is 1.1, which wraps to 0.1.
    EXPECT_NEAR(SlotColor(*goal, 2, 0, "_BaseColor").r, 0.1f, 1e-4f);
}

TEST_F(GoalNumberSetterTest, ALongFrameFallsBackIntoTheCycleAndAStoppedClockHolds) {
    GoalNumberSetter* goal = Goal(2);
    // Raised so that a frame of 2.5 seconds passes in full. The cycle lasts one second, so 0.5
    // remains.
    Time::SetMaximumDeltaTime(5.0f);
    scene.RunFrame(2.5f);
    EXPECT_NEAR(goal->ElapsedTime(), 0.5f, 1e-5f);
    Time::SetTimeScale(0.0f);
    scene.RunFrame(0.2f);
    EXPECT_NEAR(goal->ElapsedTime(), 0.5f, 1e-5f);
}

TEST_F(GoalNumberSetterTest, OnlyRenderersKnownAtCreationAreAnimated) {
    // The setter lists slots 0 and 1; slot 2 is drawn but not the setter's.
    json renderers = json::array();
    // The references are paths from the block's root. This list replaces the fixture's list of
    // three, so slot 2 gets no property block and keeps its first material.
    for (int i = 0; i < 2; ++i) {
        renderers.push_back(
            {{"ref", "AngleOffset/Slot" + std::to_string(i)}, {"component", "MeshRenderer"}});
    }
    GoalNumberSetter* goal = Goal(3, {{"_meshRenderers", renderers}});
    scene.RunFrame(0.1f);
    EXPECT_NE(Renderer(*goal, 1).SlotPropertyBlock(0), nullptr);
    EXPECT_EQ(Renderer(*goal, 2).SlotPropertyBlock(0), nullptr);
    EXPECT_EQ(Renderer(*goal, 2).SharedMaterials().front(), Material("Positive"));
}

TEST_F(GoalNumberSetterTest, NumberTransformsLeaveOutInactiveSlots) {
    GoalNumberSetter* goal = Goal(3);
    Slot(*goal, 1).SetActive(false);
    // The remaining slots keep their order, so slot 2 moves up to second place.
    const std::vector<Transform*> shown = goal->GetNumberTransforms();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], &Slot(*goal, 0).GetTransform());
    EXPECT_EQ(shown[1], &Slot(*goal, 2).GetTransform());
}

TEST_F(GoalNumberSetterTest, AStepCountOfZeroGlowsInStepWithOneWarning) {
    // The capture starts before the block is built, so a warning raised during creation counts as
    // well. With no steps to divide by, both slots sample the same phase, and two slots still give
    // one warning.
    LogCapture log;
    GoalNumberSetter* goal = Goal(2, {{"_colorStepCount", 0}});
    scene.RunFrame(0.1f);
    EXPECT_NEAR(SlotColor(*goal, 0, 0, "_BaseColor").r, 0.1f, 1e-4f);
    EXPECT_NEAR(SlotColor(*goal, 1, 0, "_BaseColor").r, 0.1f, 1e-4f);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

TEST_F(GoalNumberSetterTest, PlayerSetterTakesItsMaterialsFromOutsideOnly) {
    auto* player = dynamic_cast<PlayerNumberSetter*>(
        Block(2, {{"type", "PlayerNumberSetter"}, {"_currentNumber", 7}, {"_isDanger", true}}));
    ASSERT_NE(player, nullptr);
    // Its creation lays the row out like any block, without the danger materials.
    EXPECT_EQ(player->CurrentDisplayDigits(), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(Renderer(*player, 0).SharedMaterials().front(), Material("Positive"));
    // The materials are handed over before the number changes. 31 needs a second slot, and both
    // slots must then wear the given list.
    player->UpdateColorData({Material("Special")});
    player->SetIsSpecial(true);
    player->SetNumber(31);
    EXPECT_EQ(player->CurrentDisplayDigits(), (std::vector<std::int32_t>{1, 3}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Renderer(*player, i).SharedMaterials(),
                  std::vector<MaterialRef>{Material("Special")});
    }
}

}  // namespace
}  // namespace numbers_test
