// The main scene's juice, played headless by the bot: the killing hit stops the game for a
// moment and shakes the attacking camera, each level-up stops it more lightly, and both give the
// time back before the flow goes on, so the cleared result comes when it always did.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/bot/BotPlayer.h"
#include "game/combat/EnemyController.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/player/PlayerController.h"
#include "platform/camera/Impulse.h"
#include "platform/core/Time.h"
#include "tests/support/GameData.h"
#include "tests/support/MainScene.h"
#include "tests/support/TempDir.h"

using namespace platform;
using nlohmann::json;

namespace {

constexpr float kFrame = 0.02f * 1.0001f;
constexpr int kFramesLimit = 120 * 50;

class SceneJuice : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::UseShippedAssets(assets, data);
        testsupport::PlayLevel01Only(assets);
        // Without the shake of every hit, the impulses in flight are the scene's own.
        std::ifstream in(assets.Path() / "Settings/PlayerSettings.json");
        json settings = json::parse(in);
        settings["_hitBulletCameraShakeEnabled"] = false;
        assets.Write("Settings/PlayerSettings.json", settings.dump(1));
    }
    void TearDown() override { scene.reset(); }

    void Boot() {
        scene = std::make_unique<Scene>();
        ASSERT_NO_FATAL_FAILURE(testsupport::BootMainScene(*scene, Game::BotStrength::Full));
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
        ASSERT_NE(main, nullptr);
    }
    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    Level* Current() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    // Frames run until the time scale is back at 1, at most a second's worth.
    int FramesUntilTimeGivenBack() {
        int frames = 0;
        while (Time::TimeScale() != 1.0f && frames < 50) {
            scene->RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
    size_t Impulses() const {
        const auto* impulses = scene->GetSystem<ImpulseSystem>();
        return impulses != nullptr ? impulses->ActiveImpulseCount() : 0;
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(SceneJuice, TheKillAndEachLevelUpStopTheGameBrieflyAndTheResultKeepsItsTime) {
    Boot();
    int levelUps = 0;
    bool killed = false;
    for (int frame = 0; frame < kFramesLimit && !killed; ++frame) {
        const Game::PlayerController* player =
            Current() != nullptr ? Current()->PlayerControllerOf() : nullptr;
        const std::int32_t levelBefore = player != nullptr ? player->CurrentLevel() : 0;
        ASSERT_EQ(Time::TimeScale(), 1.0f);
        scene->RunFrame(kFrame);
        ASSERT_NE(State(), GameState::Failed);
        const Game::EnemyController* enemy = Current()->EnemyControllerOf();
        if (enemy->IsDead()) {
            killed = true;
            // The killing tick: the game slows to an eighth for 0.155 s of real time and the
            // attacking camera's impulse starts; nothing of the flow has moved on yet.
            EXPECT_EQ(Time::TimeScale(), 0.125f);
            EXPECT_EQ(Impulses(), 1u);
            EXPECT_EQ(State(), GameState::Playing);
            const float killedAt = Time::FixedTime();
            const int frames = FramesUntilTimeGivenBack();
            EXPECT_GE(frames, 8);
            EXPECT_LE(frames, 9);
            // Eight frames of an eighth make one fixed step: one tick ran meanwhile, so the
            // result has not begun and its wait is not slowed.
            EXPECT_EQ(State(), GameState::Playing);
            EXPECT_LE(Time::FixedTime() - killedAt, Time::FixedDeltaTime() + 1e-4f);
            // Main sees the clear in the next tick and enters it in the one after.
            for (int i = 0; i < 10 && State() == GameState::Playing; ++i) {
                scene->RunFrame(kFrame);
            }
            EXPECT_EQ(State(), GameState::Completed);
            EXPECT_NEAR(Time::FixedTime() - killedAt, 2 * Time::FixedDeltaTime(), 1e-4f);
            EXPECT_EQ(Time::TimeScale(), 1.0f);
        } else if (player != nullptr && player == Current()->PlayerControllerOf() &&
                   player->CurrentLevel() > levelBefore) {
            ++levelUps;
            EXPECT_EQ(Time::TimeScale(), 0.5f);
            const int frames = FramesUntilTimeGivenBack();
            EXPECT_GE(frames, 4);
            EXPECT_LE(frames, 5);
        }
    }
    ASSERT_TRUE(killed) << "the bot did not clear the level in two minutes";
    EXPECT_GT(levelUps, 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
