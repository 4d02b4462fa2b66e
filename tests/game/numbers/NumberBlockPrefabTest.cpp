#include <gtest/gtest.h>

#include "app/ComponentTypes.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

using namespace platform;

class NumberBlockPrefab : public ::testing::Test {
  protected:
    void SetUp() override {
        // Game prefabs are built with the game's whole registration.
        RegisterAllComponents();
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    }
    Scene scene;
};

// The game's block with the game's glyphs: a tagged obstacle body whose collider spans its row.
TEST_F(NumberBlockPrefab, BuildsAShowingObstacleWithTheGameGlyphs) {
    BuildReport report;
    std::string error;
    GameObject* root =
        Templates::Instantiate(scene, "Prefabs/NumberBlock", nullptr, &error, &report);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(root->Layer(), Layers::NameToLayer("Obstacles"));
    NumberSetter* block = nullptr;
    ASSERT_TRUE(NumberSetter::TryGetComponentByBounds(root, block));
    ASSERT_NE(root->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(root->GetComponent<Rigidbody>()->IsKinematic());
    for (std::int64_t n : {1LL, 42LL, -305LL, 9876543210LL}) {
        block->UpdateNumber(n, false, false);
        const NumberData& glyphs = *block->CurrentNumberData();
        EXPECT_EQ(glyphs.outlineType(), OutlineType::None);
        EXPECT_FLOAT_EQ(block->BoxCollider()->Size().x, block->ModelWidth()) << n;
        const auto& digits = block->CurrentDisplayDigits();
        EXPECT_EQ(digits.size(), std::to_string(n < 0 ? -n : n).size());
        // Each shown glyph is the game's mesh for its digit, and the row fits the collider.
        Transform& pivot = *root->GetTransform().Find("AngleOffset");
        for (size_t i = 0; i < digits.size(); ++i) {
            Transform& slot = *pivot.GetChild(static_cast<int>(i));
            EXPECT_EQ(slot.GetComponent<MeshFilter>()->SharedMesh(), glyphs.GetMesh(digits[i]));
            const float x = slot.LocalPosition().x;
            const auto width = glyphs.GetNumberWidth(digits[i]);
            EXPECT_LE(x + width.upperRight, block->ModelWidth() * 0.5f + 1e-5f);
            EXPECT_GE(x - width.upperLeft, -block->ModelWidth() * 0.5f - 1e-5f);
        }
    }
}

TEST_F(NumberBlockPrefab, BreaksIntoTheGameFragments) {
    GameObject* root = Templates::Instantiate(scene, "Prefabs/NumberBlock", nullptr);
    ASSERT_NE(root, nullptr);
    NumberSetter* block = root->GetComponent<NumberSetter>();
    block->SetNumber(80);
    block->ActiveFracture();
    EXPECT_GE(block->FractureRigidbodies().size(), 8u);
    for (const auto& body : block->FractureRigidbodies()) {
        EXPECT_TRUE(body->GetGameObject().ActiveInHierarchy());
    }
}

// What a block's row reads, left to right, by matching each shown slot's mesh to the glyph set.
std::string ShownText(const NumberSetter& block, Transform& pivot) {
    const NumberData& glyphs = *block.CurrentNumberData();
    const std::string characters = "0123456789.-+ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    for (int i = 0; i < pivot.ChildCount(); ++i) {
        Transform& slot = *pivot.GetChild(i);
        const auto* filter = slot.GetComponent<MeshFilter>();
        if (!slot.GetGameObject().ActiveSelf() || filter == nullptr) {
            continue;
        }
        const auto mesh = filter->SharedMesh();
        char shown = '?';
        for (char c : characters) {
            if (glyphs.FindGlyph(c).mesh == mesh) {
                shown = c;
                break;
            }
        }
        // Slot 0 is the +x end, where the row ends.
        text.insert(text.begin(), shown);
    }
    return text;
}

// The enemy's hit points and the bullets read like the score label from 10,000 on; the number
// itself stays whole, its collider keeps the reach of its digits (so play is the same), and the
// blocks of the field keep every digit.
TEST_F(NumberBlockPrefab, EnemyAndBulletShowUnitLettersFromTenThousand) {
    GameObject* plainRoot = Templates::Instantiate(scene, "Prefabs/NumberBlock", nullptr);
    ASSERT_NE(plainRoot, nullptr);
    NumberSetter* plain = plainRoot->GetComponent<NumberSetter>();
    const struct {
        std::int32_t number;
        std::string enemyText;
    } cases[] = {
        {9999, "9999"},     {10000, "10K"},  {12500, "12.5K"},
        {121750, "121.7K"}, {2000000, "2M"}, {-12500, "-12.5K"},
    };
    for (const char* prefab : {"Prefabs/Enemy", "Prefabs/NumberBullet", "Prefabs/NumberBlock"}) {
        SCOPED_TRACE(prefab);
        BuildReport report;
        std::string error;
        GameObject* root = Templates::Instantiate(scene, prefab, nullptr, &error, &report);
        ASSERT_NE(root, nullptr) << error;
        EXPECT_EQ(report.errors, 0);
        NumberSetter* block = root->GetComponent<NumberSetter>();
        if (block == nullptr) {
            block = root->GetComponentInChildren<NumberSetter>();
        }
        ASSERT_NE(block, nullptr);
        Transform& pivot = *block->GetTransform().Find("AngleOffset");
        const bool letters = std::string(prefab) != "Prefabs/NumberBlock";
        for (const auto& c : cases) {
            block->SetNumber(c.number);
            EXPECT_EQ(block->CurrentNumber(), c.number < 0 ? -c.number : c.number);
            EXPECT_EQ(ShownText(*block, pivot), letters ? c.enemyText : std::to_string(c.number))
                << c.number;
            plain->SetNumber(c.number);
            EXPECT_FLOAT_EQ(block->BoxCollider()->Size().x, plain->ModelWidth()) << c.number;
            if (!letters || std::abs(c.number) < 10000) {
                EXPECT_FLOAT_EQ(block->ModelWidth(), plain->ModelWidth()) << c.number;
            }
            // The glyphs shown are spaced by their own widths within the row's width.
            const std::string shown = ShownText(*block, pivot);
            const NumberData& glyphs = *block->CurrentNumberData();
            for (size_t i = 0; i < shown.size(); ++i) {
                const auto width = glyphs.FindGlyph(shown[shown.size() - 1 - i]).width;
                const float x = pivot.GetChild(static_cast<int>(i))->LocalPosition().x;
                EXPECT_LE(x + width.upperRight, block->ModelWidth() * 0.5f + 1e-5f) << shown;
                EXPECT_GE(x - width.upperLeft, -block->ModelWidth() * 0.5f - 1e-5f) << shown;
            }
        }
    }
}

// A kill at "12.5K" breaks the digits into their fragments; the dot and the letter go with them.
TEST_F(NumberBlockPrefab, AnEnemyShowingUnitLettersBreaksIntoItsDigitsFragments) {
    GameObject* root = Templates::Instantiate(scene, "Prefabs/Enemy", nullptr);
    ASSERT_NE(root, nullptr);
    NumberSetter* block = root->GetComponentInChildren<NumberSetter>();
    ASSERT_NE(block, nullptr);
    block->SetNumber(12500);
    EXPECT_EQ(block->CurrentDisplayDigits(), (std::vector<std::int32_t>{-1, 5, -1, 2, 1}));
    LogCapture log;
    block->ActiveFracture();
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0);
    // The fragments of the 1, 2 and 5, as many as those digits break into on a plain block.
    GameObject* plain = Templates::Instantiate(scene, "Prefabs/NumberBlock", nullptr);
    NumberSetter* digits = plain->GetComponent<NumberSetter>();
    digits->SetNumber(125);
    digits->ActiveFracture();
    EXPECT_EQ(block->FractureRigidbodies().size(), digits->FractureRigidbodies().size());
    Transform& pivot = *block->GetTransform().Find("AngleOffset");
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(pivot.GetChild(i)->GetComponent<MeshRenderer>()->Enabled()) << i;
    }
}

}  // namespace
