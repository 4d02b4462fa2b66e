#include <gtest/gtest.h>

#include "app/ComponentTypes.h"

#include <string>

#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Layers.h"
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

}  // namespace
