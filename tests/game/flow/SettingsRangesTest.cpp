// Settings files with values that would hang or break play: each is corrected with one line
// naming the file, the field, the reason and the value used.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/combat/EnemySettings.h"
#include "game/combat/NumberBulletSettings.h"
#include "game/numbers/NumberSetterSettings.h"
#include "game/phases/AttackingPhaseSettings.h"
#include "game/phases/CollectingPhaseSettings.h"
#include "game/player/HoleSettings.h"
#include "game/player/PlayerSettings.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using platform::AssetDatabase;

namespace {

// The returned reader holds only the asset path and the getter, and loads when it is called. The
// table of cases can therefore be built before a settings file exists, and the load happens inside
// the log capture of its own case.
template <class T>
std::function<float()> Read(const std::string& asset, float (T::*getter)() const) {
    return [asset, getter] { return (*AssetDatabase::LoadSettings<T>(asset).*getter)(); };
}

TEST(SettingsRanges, ValuesThatWouldHangOrBreakPlayAreCorrectedWithOneLine) {
    testsupport::TempDir dir;
    AssetDatabase::SetRoot(dir.Path());
    struct Case {
        std::string file;
        std::string field;
        std::string value;
        std::function<float()> read;
        float used;
        std::string says;
    };
    using Game::CollectingPhaseSettings;
    const std::string collecting = "Settings/Collecting";
    // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, so these rows cover
    // numbers that cannot be held in the field's own type. The last member of a row is only a
    // fragment looked for in the log line, so some rows give the whole reason and others just the
    // value used.
    const std::vector<Case> cases = {
        {collecting, "_phaseDuration", "-5",
         Read(collecting, &CollectingPhaseSettings::PhaseDuration), 0.0f,
         "-5 is below the least allowed value 0; using 0"},
        {collecting, "_phaseDuration", "1e39",
         Read(collecting, &CollectingPhaseSettings::PhaseDuration), 3600.0f,
         "1e+39 is above the largest allowed value 3600; using 3600"},
        {"Settings/Attacking", "_lockInputDuration", "-1",
         Read("Settings/Attacking", &Game::AttackingPhaseSettings::LockInputDuration), 0.0f,
         "using 0"},
        {"Settings/Enemy", "_defaultMoveSpeed", "1e39",
         Read("Settings/Enemy", &Game::EnemySettings::DefaultMoveSpeed), 10.0f, "using 10"},
        {"Settings/Enemy", "_defaultMoveSpeed", "-0.5",
         Read("Settings/Enemy", &Game::EnemySettings::DefaultMoveSpeed), 0.01666f,
         "-0.5 must be above 0; using 0.01666"},
        {"Settings/Hole", "_scaleAnimationDuration", "0",
         Read("Settings/Hole", &Hole::HoleSettings::ScaleAnimationDuration), 0.4f,
         "0 must be above 0; using 0.4"},
        {"Settings/Bullet", "_speed", "1e39",
         Read("Settings/Bullet", &Game::NumberBulletSettings::Speed), 1000.0f, "using 1000"},
        {"Settings/Player", "_shootNumberInterval", "-3",
         Read("Settings/Player", &Game::PlayerSettings::ShootNumberInterval), 0.0f, "using 0"},
        // A chaser's multiplier above 1 overshoots and runs away.
        {"Settings/Player", "_moveSpeedChaser", "1e39",
         Read("Settings/Player", &Game::PlayerSettings::MoveSpeedChaser), 1.0f, "using 1"},
    };
    for (const Case& c : cases) {
        // Neighbouring rows rewrite the same file, as with -5 and then 1e39 for _phaseDuration.
        // Without clearing the cache, the second row could be answered from the settings loaded
        // for the first.
        AssetDatabase::ClearCache();
        // The value goes in without quotes so that it parses as a JSON number: the first row
        // writes {"_phaseDuration": -5}.
        dir.Write(c.file + ".json", "{\"" + c.field + "\": " + c.value + "}");
        // A new capture per case keeps the count of one line from including the corrections of
        // earlier rows.
        platform::LogCapture log;
        EXPECT_FLOAT_EQ(c.read(), c.used) << c.file << " " << c.field << " " << c.value;
        // This has to stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << c.file << " " << c.field;
        const std::string& line = log.Lines()[0].text;
        EXPECT_NE(line.find(c.file + ".json: field '" + c.field + "'"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
}

// The hole's growth stays finite however the steps are written.
TEST(SettingsRanges, TheHoleGrowsToAFiniteSizeAtTheLimits) {
    testsupport::TempDir dir;
    AssetDatabase::SetRoot(dir.Path());
    // Both fields are out of range in one file, so two lines are expected, and the scale is then
    // worked out from the two corrected values together.
    dir.Write("Settings/Hole.json", R"({"_scaleStepBase": 1e39, "_scaleStepPower": 1e39})");
    platform::LogCapture log;
    const auto settings = AssetDatabase::LoadSettings<Hole::HoleSettings>("Settings/Hole");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(std::isfinite(settings->GetTargetScale(40)));
}

}  // namespace
