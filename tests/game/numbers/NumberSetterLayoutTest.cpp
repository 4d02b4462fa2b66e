/*
 * Builds number blocks with a chosen slot count and field overrides, gives them numbers, and
 * checks the digits, slot positions, collider, scale and glyph set that result. UpdateNumber takes
 * its flags as arguments, while SetNumber works from what the block has stored. Both fill slots
 * from the units digit at +x towards -x, with the sign in the slot after the last digit. Building
 * a block already lays out a number, so log captures that must see or discard build messages are
 * created before it. A changed outline style shows only at the next number update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/numbers/NumberBlockFixture.h"

namespace numbers_test {
namespace {

// One number with the row it must give; meshes and x run in parallel, both starting at the units
// digit.
struct LayoutCase {
    std::int64_t number;
    bool showPlus;
    std::vector<std::string> meshes;  // slot 0 first
    std::vector<float> x;             // slot positions, slot 0 first
    float width;
};

// Worked by hand from the test glyphs' widths and the 0.02 gap.
TEST_F(NumberBlockScene, RowIsLaidOutFromTheGlyphWidthsWithTheUnitsDigitAtPlusX) {
    // The row is centred on 0. For 10, Digit0 reaches 0.40 left and 0.45 right, Digit1 0.10 and
    // 0.15, so the width is 0.85 + 0.02 + 0.25 = 1.12. Digit0 sits at 0.56 - 0.45 = 0.11 and its
    // left edge is at -0.29; after the gap, Digit1 sits at -0.31 - 0.15 = -0.46.
    const LayoutCase cases[] = {
        {1, false, {"Digit1"}, {-0.025f}, 0.25f},
        {10, false, {"Digit0", "Digit1"}, {0.11f, -0.46f}, 1.12f},
        {123, false, {"Digit3", "Digit2", "Digit1"}, {0.345f, -0.225f, -0.595f}, 1.39f},
        {-5, false, {"Digit5", "Minus"}, {0.11f, -0.19f}, 0.62f},
        {7, true, {"Digit7", "Plus"}, {0.16f, -0.22f}, 0.72f},
        {0, false, {"Digit0"}, {-0.025f}, 0.85f},
    };
    NumberSetter* block = Block(6);
    ASSERT_NE(block, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The same block is reused from case to case, so going from 123 to -5 also checks that the
        // third slot is switched off again.
        block->UpdateNumber(c.number, false, false);
        // _showPlus is data, so the plus case has a block of its own.
        NumberSetter* shown = block;
        if (c.showPlus) {
            shown = Block(6, {{"_showPlus", true}});
            shown->UpdateNumber(c.number, false, false);
        }
        EXPECT_NEAR(shown->ModelWidth(), c.width, 1e-5f);
        // The loop covers the whole block rather than just the row, because slots beyond the row
        // must be inactive.
        for (int i = 0; i < 6; ++i) {
            GameObject& slot = Slot(*shown, i);
            const bool used = i < static_cast<int>(c.meshes.size());
            EXPECT_EQ(slot.ActiveSelf(), used) << "slot " << i;
            if (!used) {
                continue;
            }
            EXPECT_EQ(slot.GetComponent<MeshFilter>()->SharedMesh(), Mesh(c.meshes[i]))
                << "slot " << i;
            const Vector3 p = slot.GetTransform().LocalPosition();
            EXPECT_NEAR(p.x, c.x[i], 1e-5f) << "slot " << i;
            EXPECT_EQ(p.y, -0.25f);
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST_F(NumberBlockScene, ShowsTheMagnitudeAndKeepsTheDigitsUnitsFirst) {
    // Twelve slots hold ten digits and a sign with one to spare, so the cut to ten digits comes
    // from the display limit and not from the slot count.
    NumberSetter* block = Block(12);
    const struct {
        std::int64_t number;
        std::int32_t current;
        std::vector<std::int32_t> digits;
    } cases[] = {
        {-42, 42, {2, 4}},
        {0, 0, {0}},
        {9876, 9876, {6, 7, 8, 9}},
        // Eleven digits: the ten highest are shown; the 32-bit read-out is held at its largest.
        {12345678901, std::numeric_limits<std::int32_t>::max(), {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        block->UpdateNumber(c.number, false, false);
        EXPECT_EQ(block->CurrentNumber(), c.current) << c.number;
        EXPECT_EQ(block->CurrentDisplayDigits(), c.digits) << c.number;
    }
    // The smallest 64-bit number has a magnitude too.
    block->UpdateNumber(std::numeric_limits<std::int64_t>::min(), false, false);
    // The magnitude here is 2^63, one more than a signed 64-bit integer can hold, so a plain
    // negation would overflow. Its 19 digits are cut to ten like those of any long number.
    EXPECT_EQ(block->CurrentNumber(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(block->CurrentDisplayDigits().size(), 10u);
    // Ten digits fill slots 0 to 9, which puts the sign in slot 10.
    EXPECT_EQ(Slot(*block, 10).GetComponent<MeshFilter>()->SharedMesh(), Mesh("Minus"));
    // Going down to two digits must move the sign to slot 2 and clear the slots the long number
    // used.
    block->UpdateNumber(-42, false, false);
    EXPECT_EQ(Slot(*block, 2).GetComponent<MeshFilter>()->SharedMesh(), Mesh("Minus"));
    EXPECT_FALSE(Slot(*block, 3).ActiveSelf());
}

// Every length a 64-bit number can have: the digits shown are its ten highest, read off its
// decimal text, units of the shown part first.
TEST_F(NumberBlockScene, DigitsOfEveryLengthAreTheNumbersOwn) {
    std::vector<std::int64_t> numbers;
    std::int64_t n = 0;
    // Stops at 19 digits, the longest a signed 64-bit value can be; the last one built is
    // 2345678912345678912, which still fits.
    for (int digits = 1; digits <= 19; ++digits) {
        n = n * 10 + (digits % 9) + 1;  // 2, 23, 234, ... no digit repeats its neighbour
        numbers.push_back(n);
        numbers.push_back(-n);
    }
    // Long runs of zeros and nines: zeros inside the shown part must not be dropped, and cutting
    // off digits must not round 999999999999 up.
    const std::int64_t tens[] = {10, 100000000000, 999999999999, 1000000000000000000};
    numbers.insert(numbers.end(), std::begin(tens), std::end(tens));
    numbers.push_back(std::numeric_limits<std::int64_t>::max());
    numbers.push_back(std::numeric_limits<std::int64_t>::min() + 1);

    NumberSetter* block = Block(12);
    ASSERT_NE(block, nullptr);
    for (const std::int64_t number : numbers) {
        std::string text = std::to_string(number);
        // The sign is removed because the digit list holds the magnitude alone.
        if (text[0] == '-') {
            text.erase(0, 1);
        }
        std::vector<std::int32_t> expected;
        const size_t shown = std::min<size_t>(text.size(), 10);
        // Walks the leading part backwards, testing before decrementing because the index is
        // unsigned. For 12345678901 the first ten characters are 1234567890, giving 0, 9, 8 and so
        // on down to 1.
        for (size_t i = shown; i-- > 0;) {
            expected.push_back(text[i] - '0');
        }
        block->UpdateNumber(number, false, false);
        EXPECT_EQ(block->CurrentDisplayDigits(), expected) << number;
    }
}

TEST_F(NumberBlockScene, PlacedBlockShowsItsDesignedNumberWhenBuilt) {
    // No update is called before the checks: the number in the block's data has to be laid out by
    // building it.
    NumberSetter* block = Block(4, {{"_currentNumber", 305}});
    EXPECT_EQ(block->CurrentNumber(), 305);
    EXPECT_EQ(block->CurrentDisplayDigits(), (std::vector<std::int32_t>{5, 0, 3}));
    EXPECT_FALSE(Slot(*block, 3).ActiveSelf());
    // A negative single digit takes two slots, the 7 and its sign, so slot 1 stays on and slot 2
    // goes off.
    block->SetNumber(-7);
    EXPECT_EQ(block->CurrentNumber(), 7);
    EXPECT_TRUE(Slot(*block, 1).ActiveSelf());
    EXPECT_FALSE(Slot(*block, 2).ActiveSelf());
}

TEST_F(NumberBlockScene, ColliderMatchesTheRowAndIsNarrowerForADangerousBlock) {
    NumberSetter* block = Block(6);
    for (std::int64_t n : {1, 10, 123, -5}) {
        for (bool danger : {false, true}) {
            block->UpdateNumber(n, danger, false);
            const BoxCollider* box = block->BoxCollider();
            ASSERT_NE(box, nullptr);
            const float w = block->ModelWidth();
            // Danger narrows the collider but not the row: for 10 the row stays 1.12 wide and the
            // collider becomes 0.672.
            EXPECT_FLOAT_EQ(box->Size().x, danger ? 0.6f * w : w) << n;
            EXPECT_EQ(box->Size().y, 0.5f);
            EXPECT_FLOAT_EQ(box->Size().z, 0.3f);
            // The designer's depth offset stays.
            EXPECT_EQ(box->Center(), Vector3(0.0f, 0.25f, 0.1f));
        }
    }
    // SetNumber uses the stored flag; UpdateNumber's flag does not store.
    block->SetIsDanger(true);
    block->SetNumber(123);
    EXPECT_FLOAT_EQ(block->BoxCollider()->Size().x, 0.6f * 1.39f);
    // The false passed here applies to this one layout. The next SetNumber goes back to the stored
    // danger flag, giving 0.6 * 1.39 = 0.834 again.
    block->UpdateNumber(123, false, false);
    block->SetNumber(123);
    EXPECT_FLOAT_EQ(block->BoxCollider()->Size().x, 0.6f * 1.39f);
}

TEST_F(NumberBlockScene, BlockWithoutColliderLaysOutAllTheSame) {
    NumberSetter* block = Block(3, {{"_boxCollider", nullptr}, {"_currentNumber", 12}});
    EXPECT_EQ(block->BoxCollider(), nullptr);
    // The width comes from the glyphs, not the collider: 0.45 for the 2, a gap of 0.02 and 0.25
    // for the 1.
    EXPECT_NEAR(block->ModelWidth(), 0.72f, 1e-5f);
}

TEST_F(NumberBlockScene, AutoScaleFollowsTheNumber) {
    NumberSetter* block = Block(6, {{"_numberSetterSettings", {{"asset", "Settings/AutoScale"}}},
                                    {"_currentNumber", 1001}});
    EXPECT_FLOAT_EQ(block->GetTransform().LocalScale().x, 2.0f);
    // A Vector3 made from one value repeats it on each axis, so this checks that the scale is
    // uniform.
    EXPECT_EQ(block->GetTransform().LocalScale(), Vector3(block->GetTransform().LocalScale().x));
    block->SetNumber(1);
    EXPECT_EQ(block->GetTransform().LocalScale(), Vector3(1.0f));
    // The scale follows the magnitude: -501 gives 1.5, halfway between 1.0 at 1 and 2.0 at 1001.
    block->SetNumber(-501);
    EXPECT_FLOAT_EQ(block->GetTransform().LocalScale().y, 1.5f);

    // A block without the settings asset keeps its scale of 1 even at a number that would double
    // it.
    NumberSetter* fixed = Block(6, {{"_currentNumber", 1001}});
    EXPECT_EQ(fixed->GetTransform().LocalScale(), Vector3(1.0f));
}

// Blocks with fewer slots than the number needs show the highest digits that fit, keep the sign
// while a digit still fits beside it, and say so.
TEST_F(NumberBlockScene, TooFewSlotsShowWhatFitsAndWarn) {
    // With three slots, -12345 keeps the sign and the two highest digits, stored units first as 2,
    // 1. With a single slot, -5 drops the sign, since keeping it would leave no room for a digit.
    const struct {
        int slots;
        std::int64_t number;
        std::vector<std::int32_t> digits;
        bool sign;
    } cases[] = {
        {3, 12345, {3, 2, 1}, false}, {3, -12345, {2, 1}, true}, {3, -123, {2, 1}, true},
        {1, -5, {5}, false},          {2, 99, {9, 9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        LogCapture log;
        NumberSetter* block = Block(c.slots, {{"_currentNumber", 0}});
        // Discards whatever building the block logged, so the counts below belong to the update
        // alone.
        log.Clear();
        block->UpdateNumber(c.number, false, false);
        EXPECT_EQ(block->CurrentDisplayDigits(), c.digits);
        const int placed = static_cast<int>(c.digits.size()) + (c.sign ? 1 : 0);
        // The decimal text includes the minus sign, so its length is the number of slots needed:
        // -123 needs four and does not fit in three.
        const bool fits = c.slots >= static_cast<int>(std::to_string(c.number).size());
        EXPECT_EQ(log.Count("[NumberSetter.UpdateNumber]"), fits ? 0 : 1);
        if (!fits) {
            EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
        }
        for (int i = 0; i < c.slots; ++i) {
            EXPECT_EQ(Slot(*block, i).ActiveSelf(), i < placed);
        }
        if (c.sign) {
            EXPECT_EQ(Slot(*block, placed - 1).GetComponent<MeshFilter>()->SharedMesh(),
                      Mesh("Minus"));
        }
        EXPECT_GT(block->ModelWidth(), 0.0f);
    }
}

TEST_F(NumberBlockScene, BlockWithoutGlyphSetLogsAndKeepsItsSlots) {
    // The capture has to exist before the block does, because the error is logged while the block
    // is being built.
    LogCapture log;
    NumberSetter* block = Block(2, {{"_numberDatas", json::array()}});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(log.Count("[NumberSetter.UpdateNumber]"), 1);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(block->CurrentDisplayDigits().empty());
}

TEST_F(NumberBlockScene, GlyphSetFollowsTheOutlineStyle) {
    NumberSetter* block = Block(3, {{"_currentNumber", 1}});
    EXPECT_EQ(block->CurrentNumberData()->outlineType(), OutlineType::None);
    EXPECT_NEAR(block->ModelWidth(), 0.25f, 1e-5f);
    block->ShowOutline(OutlineType::Outline);
    // ShowOutline only stores the style; the glyph set, and with it the row width, changes at the
    // next SetNumber.
    EXPECT_EQ(block->CurrentNumberData()->outlineType(), OutlineType::None);
    block->SetNumber(1);
    EXPECT_EQ(block->CurrentNumberData()->outlineType(), OutlineType::Outline);
    EXPECT_NEAR(block->ModelWidth(), 0.35f, 1e-5f);
    // A style no set is made for falls back to the first set.
    block->ShowOutline(OutlineType::OutlineL);
    block->SetNumber(1);
    EXPECT_EQ(block->CurrentNumberData()->outlineType(), OutlineType::None);

    NumberSetter* outlined = Block(3, {{"_outlineType", 1}});
    EXPECT_EQ(outlined->CurrentNumberData()->outlineType(), OutlineType::Outline);
}

TEST_F(NumberBlockScene, AngleOffsetTiltsThePivotUnlessTheBlockIsABillboard) {
    NumberSetter* block = Block(3, {{"_numberSetterSettings", {{"asset", "Settings/AutoScale"}}}});
    Transform& pivot = *block->GetTransform().Find("AngleOffset");
    // Without an angle, Init leaves the pivot unturned, although the settings asset holds a tilt
    // of its own that appears further down.
    block->Init();
    EXPECT_EQ(pivot.LocalRotation(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    block->Init(Vector3(0.0f, 45.0f, 0.0f));
    EXPECT_NEAR(pivot.LocalEulerAngles().y, 45.0f, 1e-3f);
    // The tilt from the settings replaces the angle given to Init rather than adding to it: y
    // returns to 0 while x becomes 20.
    block->OnSettingsEdited();
    EXPECT_NEAR(pivot.LocalEulerAngles().x, 20.0f, 1e-3f);
    EXPECT_NEAR(pivot.LocalEulerAngles().y, 0.0f, 1e-3f);

    NumberSetter* billboard = Block(3, {{"_billboard", true}});
    Transform& still = *billboard->GetTransform().Find("AngleOffset");
    billboard->UpdateAngleOffset(Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(still.LocalRotation(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(NumberBlockScene, TryGetComponentByBoundsNeedsTheTagAndTheBlock) {
    NumberSetter* block = Block(2);
    GameObject* untaggedBlock = &Block(2)->GetGameObject();
    untaggedBlock->SetTag("Untagged");
    GameObject* taggedPlain = scene.CreateObject("Plain");
    taggedPlain->SetTag("Number");
    // A slot belongs to a tagged block but is not the block itself, so a hit on it must not find
    // the parent.
    GameObject* child = &Slot(*block, 0);
    const struct {
        const GameObject* target;
        NumberSetter* found;
    } cases[] = {{&block->GetGameObject(), block},
                 {untaggedBlock, nullptr},
                 {taggedPlain, nullptr},
                 {child, nullptr},
                 {nullptr, nullptr}};
    for (const auto& c : cases) {
        // Starts as a real block so that a failed lookup is seen to reset it to null, not just to
        // return false.
        NumberSetter* out = block;
        EXPECT_EQ(NumberSetter::TryGetComponentByBounds(c.target, out), c.found != nullptr);
        EXPECT_EQ(out, c.found);
    }
}

}  // namespace
}  // namespace numbers_test
