// Materials name code-made patterns as their base map; an unknown pattern is a data error.
#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/PatternTextures.h"
#include "platform/render/RenderAssets.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

// Checks the generated plank texture by sampling its pixels, then loads materials from a temporary
// folder that use a pattern name as their base map. A known name must give the very same shared
// texture as a direct call. An unknown one gives null from the direct call and a failed load from
// the material, with an error naming the file and the field.
TEST(PatternTextures, ACrateFaceIsBoardsInADarkerFrame) {
    const auto planks = PatternTexture("Planks");
    ASSERT_NE(planks, nullptr);
    EXPECT_EQ(PatternTexture("Planks"), planks) << "one shared texture";
    EXPECT_EQ(PatternTexture("Marble"), nullptr);
    const int n = planks->Width();
    const float centre = planks->GetPixel(n / 2, n / 2 + 2).r;
    EXPECT_LT(planks->GetPixel(0, n / 2).r, centre * 0.7f) << "the frame's edge";
    EXPECT_LT(planks->GetPixel(3, n / 2).r, centre) << "the frame";
    // Seams between the boards run across the face.
    int seams = 0;
    // Eight rows are skipped at each end to leave out the dark frame. Dark rows are counted, so a
    // seam two pixels thick would count twice.
    for (int y = 8; y < n - 8; ++y) {
        seams += planks->GetPixel(n / 2, y).r < 0.6f ? 1 : 0;
    }
    EXPECT_EQ(seams, 2);
}

TEST(PatternTextures, MaterialsNameThemAsTheirBaseMap) {
    testsupport::TempDir dir;
    dir.Write(
        "Materials/Crate.json",
        R"({"shader": "Lit", "properties": {"_BaseColor": "#E2A866", "_BaseMap": "Planks"}})");
    dir.Write("Materials/Bad.json", R"({"properties": {"_BaseMap": "Marble"}})");
    // Asset paths are relative to this root and leave out the .json ending.
    AssetDatabase::SetRoot(dir.Path());
    std::string error;
    MaterialRef crate = RenderAssets::LoadMaterial("Materials/Crate", &error);
    ASSERT_NE(crate, nullptr) << error;
    std::shared_ptr<Texture2D> map;
    ASSERT_TRUE(crate->Properties().TryGetTexture(ShaderProperty::BaseMap(), map));
    EXPECT_EQ(map, PatternTexture("Planks"));
    EXPECT_EQ(RenderAssets::LoadMaterial("Materials/Bad", &error), nullptr);
    EXPECT_NE(error.find("Materials/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("_BaseMap"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
