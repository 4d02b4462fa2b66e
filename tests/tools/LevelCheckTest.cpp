// The level check on a small level of its own: the figures it reads from the built level, and
// the messages and exit code for bad data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Scene.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"
#include "tools/levelcheck/LevelCheck.h"

namespace {

using nlohmann::json;

// Makes one number block, standing at y 0 and shaped by the prefab. The sign of the number picks
// the kind: -5 is marked dangerous, while 0 gets no mark, so the zero block case below can use the
// same helper.
json Block(const std::string& name, float x, float z, int number, bool special = false) {
    json setter = {{"type", "NumberSetter"}, {"_currentNumber", number}};
    if (number < 0) {
        setter["_isDanger"] = true;
    }
    if (special) {
        setter["_isSpecial"] = true;
    }
    return {{"name", name},
            {"template", "Prefabs/NumberBlock"},
            {"position", {x, 0, z}},
            {"components", {setter}}};
}

// An obstacle without a NumberSetter, so it counts among the obstacles and adds nothing to the
// sum. It uses no template and has to name its own layer and carry its own collider and rigidbody.
json Crate(const std::string& name, float x, float z) {
    return {{"name", name},
            {"layer", "Obstacles"},
            {"position", {x, 0.5, z}},
            {"components",
             {{{"type", "MeshFilter"}, {"_mesh", "Cube"}},
              {{"type", "BoxCollider"}},
              {{"type", "Rigidbody"}}}}};
}

// Wires the level by name: the refs Phases, Player, Enemy and Obstacles must match the names of
// the children below, so rename them together. The obstacles array becomes the children of
// Obstacles, which is why error paths read Obstacles/Loose. The enemy gets its hit points through
// an override of EnemyNumber.
json LevelWith(const json& obstacles, int enemyHitPoints) {
    return {{"name", "Fixture"},
            {"components",
             {{{"type", "Level"},
               {"_phaseManager", {{"ref", "Phases"}, {"component", "PhaseManager"}}},
               {"_playerController", {{"ref", "Player"}, {"component", "PlayerController"}}},
               {"_enemyController", {{"ref", "Enemy"}, {"component", "EnemyController"}}},
               {"_obstaclesAnchorRoot", {{"ref", "Obstacles"}}}}}},
            {"children",
             {{{"name", "Phases"},
               {"components", {{{"type", "PhaseManager"}}}},
               {"children",
                {{{"name", "Attacking"},
                  {"components",
                   {{{"type", "PhaseControllerAttacking"},
                     {"_attackingPhaseSettings", "Settings/AttackingPhaseSettings"}}}}}}}},
              {{"name", "Player"}, {"template", "Prefabs/Player"}},
              {{"name", "Enemy"},
               {"template", "Prefabs/Enemy"},
               {"position", {0, 0, 8}},
               {"overrides",
                {{"EnemyNumber",
                  {{"components",
                    {{{"type", "NumberSetter"}, {"_currentNumber", enemyHitPoints}}}}}}}}},
              {{"name", "Obstacles"}, {"children", obstacles}}}}};
}

// The figures the tests expect come from these five objects. The score sum is 4 + 6 + 500 = 510,
// with the -5 kept apart as dangerous; the number blocks lie 1, 5, 2 and 12 units from the origin.
// Changing a number or a place here means working the expected figures out again.
json GoodObstacles() {
    return json::array({Block("Four", 0, 1, 4), Block("Six", 3, 4, 6, true),
                        Block("Danger", -2, 0, -5), Block("Big", 0, 12, 500),
                        Crate("Crate", 2, 2)});
}

// The shipped assets with growth, hole, enemy and block-size settings whose figures are worked
// out here: thresholds 10, 20, 40, 80, ... (the level rises at each doubling), hole scale =
// level, an enemy walking one unit a second, one shot per quarter second after the shipped lock,
// a block of number n drawn at 1 + 0.001 (n - 1).
class LevelCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::CopyShippedAssets(assets);
        assets.Write("Settings/PlayerSettings.json",
                     R"({"_growthBase": 0, "_growthStepBase": 10, "_growthStepPower": 2,
                         "_shootNumberInterval": 0.25})");
        // The correction of 0.5 halves the opening, which makes it about 0.99 at level one and
        // about 6.94 at level 7.
        assets.Write("Settings/HoleSettings.json",
                     R"({"_scaleBase": 1, "_scaleStepBase": 1, "_scaleStepPower": 1,
                         "_scaleCorrection": 0.5})");
        assets.Write("Settings/EnemySettings.json", R"({"_defaultMoveSpeed": 0.02})");
        // Arrival after 8.0 s less this lock leaves 6.8 s for shooting, and 6.8 / 0.25 = 27.2
        // gives the 27 shots in time.
        assets.Write("Settings/AttackingPhaseSettings.json", R"({"_lockInputDuration": 1.2})");
        assets.Write("Settings/NumberSetterSettings.json",
                     R"({"_autoScaleWithNumEnabled": true, "_baseScale": 1,
                         "_scaleStepWithNum": 0.001})");
        WriteLevel(GoodObstacles(), 700);
        assets.Write("Settings/LevelList.json", R"({"Levels": ["Levels/Fixture"]})");
    }
    void WriteLevel(const json& obstacles, int enemyHitPoints) {
        assets.Write("Levels/Fixture.json", LevelWith(obstacles, enemyHitPoints).dump());
    }
    // Runs the tool with command line arguments and returns its exit code: 0 for good levels, 1
    // for bad data, 2 for a wrong option. With no names given, the levels come from
    // Settings/LevelList.json, which the bad list cases depend on. The streams are emptied first,
    // so they hold the text of the last run alone.
    int Check(std::vector<std::string> names = {}) {
        out.str("");
        err.str("");
        names.insert(names.begin(), {"--assets", assets.Path().string()});
        return levelcheck::Run(names, out, err);
    }

    testsupport::TempDir assets;
    std::ostringstream out;
    std::ostringstream err;
};

// Matches pieces of the printed report, spaces included, so a change of wording or column width in
// the tool must be made here too.
TEST_F(LevelCheck, ReadsTheBuiltLevelsBlocksHoleAndEnemy) {
    ASSERT_EQ(Check(), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Levels/Fixture\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  blocks     4 numbers (1 dangerous, 1 special), 1 obstacles"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  sum        510 to score; 5 more in dangerous blocks"), std::string::npos)
        << text;
    // 510 passes 320 but not 640: level 7, whose opening is 7 times the level-one one.
    EXPECT_NE(text.find("  reach      level 7 on the whole sum: scale 7.00"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  enemy      700 hit points = 1.4 x the sum; d 8.0, arrival 8.0 s"),
              std::string::npos)
        << text;
    // 699 / 510 + 1 shots at the sum, 699 / 170 + 1 at a third, 6.8 s / 0.25 s in time.
    EXPECT_NE(text.find("  shots      2 at the sum, 5 at a third; 27 in time"), std::string::npos)
        << text;
}

TEST_F(LevelCheck, MeasuresFootprintsAgainstTheOpeningsTheGrowthReaches) {
    ASSERT_EQ(Check({"Levels/Fixture.json"}), 0) << err.str();
    RegisterAllComponents();
    platform::AssetDatabase::SetRoot(assets.Path());
    platform::Scene scene;
    std::string error;
    ASSERT_TRUE(levelcheck::PrepareScene(scene, error)) << error;
    levelcheck::LevelFigures f;
    std::vector<std::string> errors;
    ASSERT_TRUE(levelcheck::MeasureLevel(scene, "Levels/Fixture", f, errors))
        << (errors.empty() ? "" : errors.front());

    // The outline's inscribed circle: a 24-gon of radius 1, halved by the scale correction.
    const float opening = 2.0f * std::cos(3.14159265f / 24.0f) * 0.5f;
    EXPECT_NEAR(f.startOpening, opening, 1e-3f);
    EXPECT_NEAR(f.reachOpening, 7.0f * opening, 1e-3f);
    EXPECT_EQ(f.fitAtStart, 3) << "all but the three-digit block fit the first opening";

    // The 500 block is drawn half as large again as a 1, its collider with it.
    EXPECT_EQ(f.largest.name, "Big");
    EXPECT_EQ(f.largest.number, 500);
    EXPECT_NEAR(f.largest.depth, 0.3f * 1.499f, 1e-4f);
    EXPECT_GT(f.largest.Diagonal(), opening);
    const int from = f.largestFitsFromLevel;
    // Guards the lines below: there is no level 0 to compare with, and the shift by from - 2 must
    // not be negative.
    ASSERT_GT(from, 1);
    // Brackets the answer from both sides: the block fits at this level but not at the one before,
    // so the level is the lowest that works.
    EXPECT_LE(f.largest.Diagonal(), static_cast<float>(from) * opening + 1e-4f);
    EXPECT_GT(f.largest.Diagonal(), static_cast<float>(from - 1) * opening);
    // The threshold doubles with the level, so level 2 starts at 10 << 0 = 10, level 3 at 20 and
    // level 7 at 10 << 5 = 320.
    EXPECT_EQ(f.largestFitsFromScore, 10 << (from - 2)) << "the threshold of level " << from - 1;
    EXPECT_NEAR(f.largestObstacle.Diagonal(), std::sqrt(2.0f), 1e-4f);

    EXPECT_FLOAT_EQ(f.nearest, 1.0f);
    EXPECT_FLOAT_EQ(f.farthest, 12.0f);
    // The four number blocks are counted; the crate, 2.8 units away, is not.
    EXPECT_EQ(f.within25, 4);
}

TEST_F(LevelCheck, BadDataNamesTheFileAndFieldAndFails) {
    // A null list stands for the good list naming the fixture level. The expected parts may appear
    // anywhere in the error text, in any order.
    const struct {
        const char* name;
        json obstacles;
        int enemyHitPoints;
        const char* list;
        std::vector<std::string> expected;
    } cases[] = {
        {"block off the obstacle layer",
         json::array({Block("Four", 0, 1, 4),
                      {{"name", "Loose"},
                       {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}}}}}}),
         700,
         nullptr,
         {"Levels/Fixture.json", "Obstacles/Loose", "not 'Obstacles'"}},
        {"zero block",
         json::array({Block("Four", 0, 1, 4), Block("Nothing", 1, 1, 0)}),
         700,
         nullptr,
         {"Levels/Fixture.json", "Obstacles/Nothing", "NumberSetter._currentNumber"}},
        {"no number blocks",
         json::array({Crate("Crate", 2, 2)}),
         700,
         nullptr,
         {"Levels/Fixture.json", "Obstacles", "no number block"}},
        {"block under the countdown as the level starts",
         json::array({Block("Four", 0, 1, 4), Block("Hidden", -0.75, 7.4, 3)}),
         700,
         nullptr,
         {"Levels/Fixture.json", "Obstacles/Hidden",
          "starts under the HUD's Countdown at 400 x 900"}},
        {"enemy without hit points",
         GoodObstacles(),
         0,
         nullptr,
         {"Levels/Fixture.json", "EnemyNumber", "_currentNumber"}},
        {"list not a list",
         GoodObstacles(),
         700,
         R"({"Levels": 3})",
         {"Settings/LevelList.json", "Levels"}},
        {"empty list",
         GoodObstacles(),
         700,
         R"({"Levels": []})",
         {"Settings/LevelList.json", "Levels", "empty"}},
        {"missing level",
         GoodObstacles(),
         700,
         R"({"Levels": ["Levels/Nowhere"]})",
         {"Levels/Nowhere"}},
    };
    for (const auto& c : cases) {
        WriteLevel(c.obstacles, c.enemyHitPoints);
        // Written again for the null cases too, since the list of an earlier case would otherwise
        // still be in place.
        assets.Write("Settings/LevelList.json",
                     c.list != nullptr ? c.list : R"({"Levels": ["Levels/Fixture"]})");
        EXPECT_EQ(Check(), 1) << c.name;
        for (const std::string& part : c.expected) {
            EXPECT_NE(err.str().find(part), std::string::npos)
                << c.name << ": '" << part << "' missing from\n"
                << err.str();
        }
    }
}

// A string stands where a number belongs; the file and field have to reach the tool's own error
// text, along with its exit code for bad data.
TEST_F(LevelCheck, ABrokenSettingsFieldIsReportedThroughTheEngine) {
    assets.Write("Settings/PlayerSettings.json", R"({"_growthBase": "ten"})");
    EXPECT_EQ(Check(), 1);
    EXPECT_NE(err.str().find("Settings/PlayerSettings.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("_growthBase"), std::string::npos) << err.str();
}

TEST_F(LevelCheck, UnknownOptionsAreRefusedWithTheUsage) {
    EXPECT_EQ(Check({"--bogus"}), 2);
    EXPECT_NE(err.str().find("usage: sinkhole_levelcheck"), std::string::npos);
}

// The shipped levels as the generator lays them out: every number block starts in sight, none
// under a pill of the HUD, at the reference shape and the tall narrow phones.
TEST(ShippedLevels, StartWithEveryNumberBlockClearOfTheHud) {
    std::ostringstream out;
    std::ostringstream err;
    const std::string assets = std::string(SINKHOLE_SOURCE_DIR) + "/assets";
    ASSERT_EQ(levelcheck::Run({"--assets", assets}, out, err), 0) << err.str();
    const std::string text = out.str();
    size_t checked = 0;
    for (size_t at = text.find("  hud "); at != std::string::npos;
         at = text.find("  hud ", at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        // The space before the 0 matters: without it, "10 blocks" would match as well.
        EXPECT_NE(line.find(" 0 blocks start under it, at 3 window shapes"), std::string::npos)
            << line;
        ++checked;
    }
    // Without this count a report with no hud lines would pass, since the loop would check
    // nothing.
    EXPECT_EQ(checked, 10u) << text;
}

}  // namespace
