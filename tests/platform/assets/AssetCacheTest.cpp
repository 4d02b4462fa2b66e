// One rewritten file is read again while the rest stay loaded, across a process reset too.
#include <gtest/gtest.h>

#include "platform/app/ProcessState.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/SleepSettings.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

TEST(AssetCache, AForgottenFileIsReadAgainAndTheOthersStayLoaded) {
    testsupport::TempDir root;
    root.Write("Settings/Changing.json", R"({"linearSleepThreshold": 0.5})");
    root.Write("Settings/Steady.json", R"({"linearSleepThreshold": 0.25})");
    AssetDatabase::SetRoot(root.Path());
    // Kept to compare by identity later: getting the same object back proves that the file was not
    // read again.
    const auto steadyJson = AssetDatabase::LoadJson("Settings/Steady", nullptr);
    const auto steady = AssetDatabase::LoadSettings<SleepSettings>("Settings/Steady");
    EXPECT_EQ(AssetDatabase::LoadSettings<SleepSettings>("Settings/Changing")->linearThreshold,
              0.5f);

    // Writing the file does not touch the cache, so the old value still comes back until Forget is
    // called.
    root.Write("Settings/Changing.json", R"({"linearSleepThreshold": 2})");
    EXPECT_EQ(AssetDatabase::LoadSettings<SleepSettings>("Settings/Changing")->linearThreshold,
              0.5f)
        << "cached until forgotten";
    AssetDatabase::Forget("Settings/Changing");
    EXPECT_EQ(AssetDatabase::LoadSettings<SleepSettings>("Settings/Changing")->linearThreshold,
              2.0f);
    // Forgetting one path must drop neither the parsed text nor the typed settings of another.
    EXPECT_EQ(AssetDatabase::LoadJson("Settings/Steady", nullptr), steadyJson);
    EXPECT_EQ(AssetDatabase::LoadSettings<SleepSettings>("Settings/Steady"), steady);

    ProcessState::ResetKeepingAssets();
    EXPECT_EQ(AssetDatabase::LoadJson("Settings/Steady", nullptr), steadyJson);
    ProcessState::Reset();
    // The full reset drops the root along with the cache, so it has to be set again before
    // anything loads.
    AssetDatabase::SetRoot(root.Path());
    // The file has not changed, so a different result can only mean a fresh object.
    EXPECT_NE(AssetDatabase::LoadJson("Settings/Steady", nullptr), steadyJson);
}

}  // namespace
