/*
 * Writes a tiny PNG into a temporary asset root and loads it back by its path without the
 * extension, checking row order, alpha, caching and the report for a missing file.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "../../support/TempDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

TEST(ImageTextureTest, PngAssetsLoadWithTheirTopRowAtTheTopAndMissingOnesAreReported) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "UI");
    // 2 x 2, top row red and green, bottom row blue and white.
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 128};
    // The last argument is the row stride, 2 pixels * 4 bytes = 8. The writer returns 0 on
    // failure.
    ASSERT_NE(
        stbi_write_png((dir.Path() / "UI/Swatch.png").string().c_str(), 2, 2, 4, rgba.data(), 8),
        0);
    AssetDatabase::SetRoot(dir.Path());

    auto texture = Image::LoadTexture("UI/Swatch");
    ASSERT_NE(texture, nullptr);
    // Pixel rows count from the bottom, so the file's first row is read at y = 1.
    EXPECT_EQ(texture->GetPixel(0, 1), Color::Red);
    EXPECT_EQ(texture->GetPixel(1, 1), Color::Green);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Blue);
    EXPECT_NEAR(texture->GetPixel(1, 0).a, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(Image::LoadTexture("UI/Swatch"), texture) << "cached while in use";

    LogCapture log;
    EXPECT_EQ(Image::LoadTexture("UI/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("[Image.LoadTexture]"));
    // The root is static and would otherwise still point at the temporary directory in later
    // tests.
    AssetDatabase::SetRoot(SINKHOLE_SOURCE_DIR "/assets");
}

}  // namespace
