// The islands level in a window: the sea around the field, and the debug overlay only when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Format.h"
#include "tests/support/Command.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::Rgba;

// Twelve seconds into the islands level the bot has steered to the field's edge, where the sea
// shows beside it.
Picture Shoot(const testsupport::TempDir& dir, const std::string& name, const std::string& extra,
              std::string& output) {
    const std::filesystem::path shot = dir.Path() / name;
    const auto run = testsupport::RunCommand(
        "SDL_VIDEODRIVER=offscreen " + std::string(SINKHOLE_BIN_DIR) +
        "/sinkhole --bot --level 6 --window 270x480 --frames 700 --screenshot '" + shot.string() +
        "' --data-dir '" + (dir.Path() / name).string() + ".data' --assets '" +
        std::string(SINKHOLE_SOURCE_DIR) + "/assets' " + extra);
    output = run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return Picture(shot.string());
}

bool SeaBlue(const Rgba& p) {
    return p.b > p.r + 80 && p.b > p.g + 20;
}
// The overlay's panel: dark grey under light text.
bool PanelDark(const Rgba& p) {
    return p.r < 70 && p.g < 70 && p.b < 90;
}

TEST(RenderingProcessScreenshot, TheIslandsLevelShowsTheSeaAndTheOverlayOnlyWhenAsked) {
    if (!testsupport::OffscreenGlAvailable()) {
        GTEST_SKIP() << "no OpenGL context could be created";
    }
    testsupport::TempDir dir;
    std::string plainLog;
    std::string overlayLog;
    const Picture plain = Shoot(dir, "plain.png", "", plainLog);
    const Picture overlay = Shoot(dir, "overlay.png", "--overlay", overlayLog);
    ASSERT_TRUE(plain.Loaded()) << plainLog;
    ASSERT_TRUE(overlay.Loaded()) << overlayLog;
    const int w = plain.Width();
    const int h = plain.Height();
    const int sea = plain.Count(0, 0, w, h, SeaBlue);
    EXPECT_GT(sea, w * h / 10) << "little sea in view";
    // The panel sits at the left, under the HUD's top row.
    const int x0 = w * 3 / 100, x1 = w * 25 / 100;
    const int y0 = h * 50 / 100, y1 = h * 75 / 100;
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_LT(plain.Count(x0, y0, x1, y1, PanelDark), area / 20);
    EXPECT_GT(overlay.Count(x0, y0, x1, y1, PanelDark), area / 2);
    // The optimizer came up in the window and chose a pipeline.
    EXPECT_NE(plainLog.find("SetReso: "), std::string::npos) << plainLog;
}

}  // namespace
