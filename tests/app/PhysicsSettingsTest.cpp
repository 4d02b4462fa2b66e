// The game's physics asset reaches the scene's world; without one the world keeps Bullet's
// defaults and is not made early.
#include <gtest/gtest.h>

#include <fstream>

#include "app/PhysicsSettings.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/storage/TempDirectory.h"

namespace {

using namespace platform;

// The asset root is shared by the whole process, so each test saves it and puts it back; otherwise
// later tests would read from a temporary folder that is gone.
class PhysicsSettingsAsset : public ::testing::Test {
  protected:
    void SetUp() override { previousRoot = AssetDatabase::Root(); }
    void TearDown() override { AssetDatabase::SetRoot(previousRoot); }
    void UseRoot(const std::filesystem::path& root) { AssetDatabase::SetRoot(root); }

    std::filesystem::path previousRoot;
    platform::testing::TempDirectory dir;
};

TEST_F(PhysicsSettingsAsset, GivesTheWorldItsSleepSettings) {
    std::filesystem::create_directories(dir.Path() / "Settings");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // settings are read.
    std::ofstream(dir.Path() / "Settings/PhysicsSettings.json")
        << R"({"linearSleepThreshold": 0.5, "angularSleepThreshold": 0.75, "deactivationTime": 1})";
    UseRoot(dir.Path());
    LogCapture log;
    Scene scene;
    ApplyPhysicsSettings(scene);
    // Looked up before Of, which would supply a world by itself and hide that none had been made.
    ASSERT_NE(scene.GetSystem<PhysicsWorld>(), nullptr);
    const SleepSettings& sleep = PhysicsWorld::Of(scene).Sleep();
    // Exact comparison works since 0.5, 0.75 and 1 have exact binary forms.
    EXPECT_EQ(sleep.linearThreshold, 0.5f);
    EXPECT_EQ(sleep.angularThreshold, 0.75f);
    EXPECT_EQ(sleep.deactivationTime, 1.0f);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(PhysicsSettingsAsset, WithoutAnAssetNothingChanges) {
    UseRoot(dir.Path());
    Scene scene;
    ApplyPhysicsSettings(scene);
    // This has to come before the next line, where Of brings the world into being.
    EXPECT_EQ(scene.GetSystem<PhysicsWorld>(), nullptr);
    EXPECT_EQ(PhysicsWorld::Of(scene).Sleep(), SleepSettings{});
}

TEST_F(PhysicsSettingsAsset, TheShippedAssetReadsCleanly) {
    UseRoot(SINKHOLE_SOURCE_DIR "/assets");
    LogCapture log;
    Scene scene;
    ApplyPhysicsSettings(scene);
    EXPECT_NE(scene.GetSystem<PhysicsWorld>(), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0);
}

}  // namespace
