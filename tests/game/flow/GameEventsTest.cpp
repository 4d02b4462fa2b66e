// The game's moments reach what the main scene binds to them: the shipped scene with a listener
// bound to every event, played headless by the bot (cleared) and by nobody (failed).
#include "game/events/GameEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/bot/BotPlayer.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/player/PlayerController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Methods.h"
#include "tests/support/GameData.h"
#include "tests/support/MainScene.h"
#include "tests/support/TempDir.h"

using namespace platform;
using nlohmann::json;

namespace {

// Adds a recording component to the scene's JSON, runs frames until the level ends, then compares
// the recorded calls with the player's own state. SetUp writes the bindings into the scene file,
// so they must be in place before Boot loads it. Boot fills the raw pointers that the helpers and
// tests use, and PlayToResult drives the frames. The tests differ in whether Boot gets a bot,
// which decides if the run should end cleared or failed.
constexpr int kTicksPerSecond = 50;

// Writes down every moment it is called for, in order.
struct MomentLog : Component {
    // Level flow and the kill share one list so that a test can compare their relative order; the
    // numbered events keep lists of their own, because how many arrive depends on the play.
    std::vector<std::string> moments;
    std::vector<std::int32_t> swallowed;
    std::vector<std::int32_t> levelUps;
    std::vector<std::int32_t> shots;
    int hits = 0;

    void Started(std::int32_t index) { moments.push_back("started " + std::to_string(index)); }
    void Cleared(std::int32_t index) { moments.push_back("cleared " + std::to_string(index)); }
    void Failed(std::int32_t index) { moments.push_back("failed " + std::to_string(index)); }
    void Swallowed(std::int32_t number) { swallowed.push_back(number); }
    void LevelUp(std::int32_t level) { levelUps.push_back(level); }
    void Shot(std::int32_t number) { shots.push_back(number); }
    void Hit() { ++hits; }
    void Killed() { moments.push_back("killed"); }
    // These strings are what the scene file names after "MomentLog.", so a renamed entry must
    // change in the bindings below too.
    static void DescribeMethods(Methods<MomentLog>& m) {
        m.Method("Started", &MomentLog::Started)
            .Method("Cleared", &MomentLog::Cleared)
            .Method("Failed", &MomentLog::Failed)
            .Method("Swallowed", &MomentLog::Swallowed)
            .Method("LevelUp", &MomentLog::LevelUp)
            .Method("Shot", &MomentLog::Shot)
            .Method("Hit", &MomentLog::Hit)
            .Method("Killed", &MomentLog::Killed);
    }
};

class GameEventsTest : public ::testing::Test {
  protected:
    // The component types are registered before any scene is loaded, and the assets are set up
    // before the last call reads and rewrites Main.json among them.
    void SetUp() override {
        RegisterAllComponents();
        ComponentRegistry::Instance().Register<MomentLog>("MomentLog");
        testsupport::UseShippedAssets(assets, data);
        testsupport::PlayLevel01Only(assets);
        BindEverythingToAMomentLog();
    }
    void TearDown() override { scene.reset(); }

    // The shipped scene plus a MomentLog object, every event of the scene's GameEvents bound
    // to it on top of what the scene binds itself.
    void BindEverythingToAMomentLog() {
        std::ifstream in(assets.Path() / "Scenes/Main.json");
        json sceneData = json::parse(in);
        sceneData["objects"].push_back(
            {{"name", "Moments"}, {"components", {{{"type", "MomentLog"}}}}});
        // Builds one binding entry, for example target "Moments" with method "MomentLog.Started".
        // The args entry is added for handlers that take a number; Hit and Killed take none.
        const auto call = [](const char* method, bool withValue) {
            json entry = {{"target", {{"ref", "Moments"}}},
                          {"method", std::string("MomentLog.") + method}};
            if (withValue) {
                entry["args"] = json::array({{{"event", 0}}});
            }
            return entry;
        };
        bool found = false;
        for (json& object : sceneData["objects"]) {
            if (!object.contains("components")) {
                continue;
            }
            for (json& component : object["components"]) {
                if (component["type"] != "GameEvents") {
                    continue;
                }
                found = true;
                const std::pair<const char*, const char*> bindings[] = {
                    {"_onLevelStarted", "Started"}, {"_onLevelCleared", "Cleared"},
                    {"_onLevelFailed", "Failed"},   {"_onBlockSwallowed", "Swallowed"},
                    {"_onLevelUp", "LevelUp"},      {"_onShotFired", "Shot"}};
                for (const auto& [field, method] : bindings) {
                    // Appending keeps the bindings the scene already has; a field that is absent
                    // starts as null and becomes an array on the first push_back.
                    component[field].push_back(call(method, true));
                }
                component["_onEnemyHit"].push_back(call("Hit", false));
                component["_onEnemyKilled"].push_back(call("Killed", false));
            }
        }
        // A fatal failure here leaves the scene file unwritten and, being raised during SetUp,
        // keeps the test body from running.
        ASSERT_TRUE(found) << "the main scene carries no GameEvents";
        assets.Write("Scenes/Main.json", sceneData.dump(1));
    }

    void Boot(bool withBot) {
        scene = std::make_unique<Scene>();
        // Without a bot an empty optional is passed, and nothing plays the level.
        ASSERT_NO_FATAL_FAILURE(testsupport::BootMainScene(
            *scene, withBot ? std::optional(Game::BotStrength::Full) : std::nullopt));
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
        moments = scene->FindObjectOfType<MomentLog>();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(moments, nullptr);
    }
    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    Level* Current() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    // Plays until the level's result state, at most two minutes.
    void PlayToResult() {
        // 120 * 50 gives a limit of 6000 frames.
        for (int i = 0; i < 120 * kTicksPerSecond; ++i) {
            // Slightly more than a fiftieth of a second, so float rounding does not leave a frame
            // short of its step. The excess adds up to 0.6 of a step over 6000 frames, less than
            // one extra step.
            scene->RunFrame(0.02f * 1.0001f);
            if (State() == GameState::Completed || State() == GameState::Failed) {
                return;
            }
        }
        // This ends the helper, not the test; the state check that follows each call stops the
        // test.
        FAIL() << "no result in two minutes";
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
    MomentLog* moments = nullptr;
};

TEST_F(GameEventsTest, AClearedLevelRaisesItsMomentsWithTheirValues) {
    Boot(true);
    PlayToResult();
    ASSERT_EQ(State(), GameState::Completed);
    // Read while the result still shows, since PlayToResult returns on the first frame that
    // reaches it.
    const Game::PlayerController* player = Current()->PlayerControllerOf();
    // The kill once, in its own tick before the level reports cleared.
    EXPECT_EQ(moments->moments, (std::vector<std::string>{"started 0", "killed", "cleared 0"}));

    // The swallowed numbers make the score the way the player counts it, never below nothing.
    ASSERT_FALSE(moments->swallowed.empty());
    std::int32_t score = 0;
    for (std::int32_t number : moments->swallowed) {
        // Clamping at each step matters: 3, -5, 2 gives 3, 0, 2, while a plain sum would give 0.
        score = std::max(0, score + number);
    }
    EXPECT_EQ(score, player->CurrentScore());
    ASSERT_FALSE(moments->levelUps.empty());
    // Equal neighbours would pass; a level that drops would not.
    EXPECT_TRUE(std::is_sorted(moments->levelUps.begin(), moments->levelUps.end()));
    EXPECT_EQ(moments->levelUps.back(), player->CurrentLevel());

    // Every bullet carries the whole score; every hit is of a bullet fired.
    ASSERT_FALSE(moments->shots.empty());
    for (std::int32_t shot : moments->shots) {
        // Comparing with the final score also requires that the score no longer changes once the
        // first bullet is fired.
        EXPECT_EQ(shot, player->CurrentScore());
    }
    EXPECT_GT(moments->hits, 0);
    // An upper bound rather than equality, which leaves room for bullets that never land.
    EXPECT_LE(moments->hits, static_cast<int>(moments->shots.size()));
}

TEST_F(GameEventsTest, ALevelNobodyPlaysRaisesStartedAndFailedOnly) {
    Boot(false);
    PlayToResult();
    ASSERT_EQ(State(), GameState::Failed);
    // The whole list is compared, so a kill or a clear in an unplayed level would fail here as
    // well.
    EXPECT_EQ(moments->moments, (std::vector<std::string>{"started 0", "failed 0"}));
    EXPECT_TRUE(moments->swallowed.empty());
    EXPECT_TRUE(moments->shots.empty());
    EXPECT_EQ(moments->hits, 0);
}

}  // namespace
