// The bot playing the real main scene over the real assets, headless, one fixed tick a frame.
#include "game/bot/BotPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/numbers/NumberSetter.h"
#include "game/phases/PhaseManager.h"
#include "game/player/HoleController.h"
#include "game/player/HoleSettings.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using nlohmann::json;

namespace {

constexpr int kTicksPerSecond = 50;

class BotPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::UseShippedAssets(assets, data);
        std::ifstream in(assets.Path() / "Levels/Level01.json");
        level01 = json::parse(in);
    }
    void TearDown() override { scene.reset(); }

    // Level01 under another name, its blocks replaced when `obstacles` is given.
    void WriteLevel(const std::string& name, const json* obstacles = nullptr) {
        json level = level01;
        level["name"] = name;
        if (obstacles != nullptr) {
            for (json& child : level["children"]) {
                if (child["name"] == "Obstacles") {
                    child["children"] = *obstacles;
                }
            }
        }
        assets.Write("Levels/" + name + ".json", level.dump(1));
    }
    void UseLevels(const json& paths) {
        assets.Write("Settings/LevelList.json", json{{"Levels", paths}}.dump());
    }
    static json Block(float x, float z, int number, bool danger = false) {
        json setter = {{"type", "NumberSetter"}, {"_currentNumber", number}};
        if (danger) {
            setter["_isDanger"] = true;
        }
        return {{"template", "Prefabs/NumberBlock"},
                {"position", {x, 0, z}},
                {"components", json::array({setter})}};
    }

    void Boot(Game::BotStrength strength) {
        scene = std::make_unique<Scene>();
        auto finger = std::make_shared<ScriptedInputSource>();
        Input::SetSource(finger);
        scene->AddSystem<Game::BotPlayer>(*scene, finger, strength);
        scene->AddSystem<InputPolling>();
        std::string error;
        ASSERT_TRUE(Templates::LoadScene(*scene, "Scenes/Main", &error)) << error;
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(manager, nullptr);
    }
    // Fixed ticks: a frame of one step each, and while a hit stop slows the clock, the frames
    // it takes the fixed clock to move on by a step.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            const double before = Time::FixedTime();
            for (int frame = 0; frame < 100 && Time::FixedTime() == before; ++frame) {
                scene->RunFrame(0.02f * 1.0001f);
            }
        }
    }
    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    Level* Current() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    bool Attacking() const {
        const Game::PhaseController* phase =
            Current() != nullptr ? Current()->PhaseManagerOf()->CurrentPhaseController() : nullptr;
        return phase != nullptr && phase->Type() == Game::PhaseType::Attacking;
    }
    // Plays until the attacking phase begins, at most a minute; the score collected by then.
    int CollectedScore() {
        for (int i = 0; i < 60 * kTicksPerSecond && !Attacking(); ++i) {
            Tick();
        }
        EXPECT_TRUE(Attacking());
        return Current()->PlayerControllerOf()->CurrentScore();
    }
    // Those the hole has not swallowed; the collecting phase hides them when it ends.
    std::vector<NumberSetter*> BlocksLeft() const {
        return Current()->ObstaclesRoot()->GetComponentsInChildren<NumberSetter>(true);
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    json level01;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(BotPlayerTest, TheFullBotClearsTheFirstLevelAndTheGameMovesOnToTheNext) {
    WriteLevel("BotSecond");
    UseLevels({"Levels/Level01", "Levels/BotSecond"});
    Boot(Game::BotStrength::Full);
    Tick(2);
    ASSERT_EQ(State(), GameState::Playing);
    Level* first = Current();
    ASSERT_NE(first, nullptr);
    const size_t blocks = BlocksLeft().size();

    EXPECT_GT(CollectedScore(), 0);
    EXPECT_LT(BlocksLeft().size(), blocks);
    Game::EnemyController* enemy = first->EnemyControllerOf();
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 60 * kTicksPerSecond && !enemy->IsDead(); ++i) {
        Tick();
    }
    ASSERT_TRUE(enemy->IsDead()) << "the enemy outlived a minute of fire";
    // The frame that kills it ends the last phase; the driver's next tick sees the level cleared
    // and asks for the result, which the tick after enters.
    EXPECT_TRUE(first->IsCleared());
    EXPECT_EQ(State(), GameState::Playing);
    Tick();
    EXPECT_EQ(State(), GameState::Playing);
    Tick();
    EXPECT_EQ(State(), GameState::Completed);

    // The result shows for 2.5 s of the frames after the one it began in; then the next index
    // is chosen and saved, and one tick later the next level is built.
    Tick(5 * kTicksPerSecond / 2 - 1);
    EXPECT_EQ(State(), GameState::Completed);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    EXPECT_EQ(KeyValueStore::Current()->GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
    Tick();
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(KeyValueStore::Current()->GetString("SAVE_DATA_KEY"), R"({"LevelIndex":1})");
    EXPECT_EQ(Current(), first);
    Tick();
    EXPECT_EQ(State(), GameState::Loading);
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(Current(), first);
    EXPECT_EQ(Current()->GetGameObject().Name().find("BotSecond"), 0u)
        << Current()->GetGameObject().Name();
    Tick();
    EXPECT_EQ(State(), GameState::Playing);
}

// Of a fixed set of blocks the weak bot keeps to about a third, the full one takes them all.
TEST_F(BotPlayerTest, TheWeakBotCollectsAboutAThirdOfWhatTheFullOneDoes) {
    const json blocks =
        json::array({Block(-1.5f, 1.5f, 1), Block(1.5f, 1.5f, 2), Block(-2.5f, 3.5f, 3),
                     Block(2.5f, 3.5f, 4), Block(-1.0f, 5.5f, 5), Block(1.0f, 5.5f, 6)});
    WriteLevel("BotFixture", &blocks);
    UseLevels({"Levels/BotFixture"});

    Boot(Game::BotStrength::Full);
    const int full = CollectedScore();
    EXPECT_EQ(full, 21);
    scene.reset();

    Boot(Game::BotStrength::Weak);
    const int weak = CollectedScore();
    EXPECT_GE(weak, 7);  // a third of 21
    EXPECT_LE(weak, full / 2);
}

TEST_F(BotPlayerTest, TheBotLeavesDangerousBlocksAndRoutesRoundThem) {
    // The 5 lies straight behind the dangerous block; the bot fetches the 3 first and comes at
    // the 5 from the side.
    const json blocks =
        json::array({Block(0.0f, 2.0f, -4, true), Block(0.0f, 4.0f, 5), Block(2.0f, 1.0f, 3)});
    WriteLevel("BotDanger", &blocks);
    UseLevels({"Levels/BotDanger"});
    Boot(Game::BotStrength::Full);
    EXPECT_EQ(CollectedScore(), 8);
    const std::vector<NumberSetter*> left = BlocksLeft();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front()->IsDanger());
}

// What the bot measures blocks against: the circle inside the 24-sided outline, scaled with the
// hole's level.
TEST_F(BotPlayerTest, TheOpeningIsTheCircleInsideTheOutlineAtTheLevelsScale) {
    UseLevels({"Levels/Level01"});
    Boot(Game::BotStrength::Full);
    Tick(2);
    Hole::HoleController* hole = Current()->PlayerControllerOf()->HoleControllerOf();
    ASSERT_NE(hole, nullptr);
    const auto settings = AssetDatabase::LoadSettings<Hole::HoleSettings>("Settings/HoleSettings");
    ASSERT_TRUE(settings);
    const float inside = std::cos(std::numbers::pi_v<float> / 24.0f) * settings->ScaleCorrection();
    EXPECT_NEAR(hole->OpeningRadius(), inside * settings->GetTargetScale(1), 1e-4f);
    hole->BeginScaleUp(4);
    // The level's target, not the size the animation has reached.
    EXPECT_NEAR(hole->OpeningRadius(), inside * settings->GetTargetScale(4), 1e-4f);
}

}  // namespace
