/*
 * Runs a whole player, built from a prefab over a temporary copy of the game's assets, and checks
 * what swallowing numbers and dragging a finger do to it. Swallow makes a number block and raises
 * the hole's sweep event by hand, and the player answers with score, levels, popups and the score
 * plate. Tick feeds scripted pointer input through the input controller to the player and then
 * runs a frame. Settings have to be written before Build, since the prefab refers to them by path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "game/numbers/NumberSetter.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSettings.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using Game::PlayerController;
using Game::PlayerSettings;

namespace {

// The score and the thresholds are 32-bit, so this is where both must stop instead of wrapping to
// a negative number.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The player as a level holds it: the game's hole, a failed-bounds trigger, a score plate and
// the game's popups, built over a copy of the game's assets.
constexpr const char* kPlayer = R"({"name": "Player",
  "components": [{"type": "PlayerController",
    "_holeController": {"ref": "Hole", "component": "HoleController"},
    "_failedTriggerBoundsEventHandlersBroadcast":
        {"ref": "FailedBounds", "component": "CollisionEventHandlersBroadcast"},
    "_scoreBg": {"ref": "ScoreBg"},
    "_scoreText": {"ref": "ScoreBg/ScoreText", "component": "Text"},
    "_playerSettings": {"asset": "Settings/TestPlayerSettings"},
    "_hitParticleControllerTemplate": "Prefabs/Effects/HitParticles",
    "_hitParticleRoot": {"ref": "Effects", "component": "Transform"},
    "_gettingNumberBubbleTooltipTemplate": "Prefabs/Popups/NumberPopup",
    "_gettingNumberBubbleTooltipRoot": {"ref": "Popups", "component": "Transform"},
    "_levelUpBubbleTooltipTemplate": "Prefabs/Popups/LevelUpPopup",
    "_levelUpBubbleTooltipRoot": {"ref": "Popups", "component": "Transform"}}],
  "children": [
    {"name": "Hole", "template": "Prefabs/Hole"},
    {"name": "FailedBounds", "components": [{"type": "BoxCollider", "_isTrigger": true},
                                            {"type": "CollisionEventHandlersBroadcast"}]},
    {"name": "ScoreBg", "children": [{"name": "ScoreText", "components": [{"type": "Text"}]}]},
    {"name": "Effects"},
    {"name": "Popups"}]})";

class PlayerCollecting : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        // The test adds its own prefab and settings, so it works on a copy and leaves the game's
        // assets as they are.
        testsupport::CopyShippedAssets(assets);
        assets.Write("Prefabs/TestPlayer.json", kPlayer);
        // An empty object names no field, so the player starts with the default settings unless a
        // test calls UseSettings again before Build.
        UseSettings("{}");
        script = std::make_shared<ScriptedInputSource>();
        // Drags in these tests are in pixels of this 1000 by 1000 screen.
        script->SetScreenSize(1000, 1000);
        Input::SetSource(script);
    }
    // Without clearing the cache, a second call in the same test could be answered with the
    // settings loaded for the case before.
    void UseSettings(const std::string& json) {
        assets.Write("Settings/TestPlayerSettings.json", json);
        AssetDatabase::ClearCache();
        AssetDatabase::SetRoot(assets.Path());
    }
    // Returns void because the ASSERT macros need it. The root and the report are checked
    // separately: a player that was created may still have had errors in its parts.
    void Build() {
        std::string error;
        BuildReport report;
        GameObject* root =
            Templates::Instantiate(scene, "Prefabs/TestPlayer", nullptr, &error, &report);
        ASSERT_NE(root, nullptr) << error;
        ASSERT_EQ(report.errors, 0);
        player = root->GetComponent<PlayerController>();
        // The obstacles lie outside the player, so destroying the player between cases does not
        // take them along, and each Build makes a new parent for its blocks.
        obstacles = scene.CreateObject("Obstacles");
        player->Initialize(&obstacles->GetTransform());
    }
    // A block of the game's kind showing the number, swallowed by the hole.
    void Swallow(std::int32_t number) {
        // Raising the event directly skips the physics: the block need not be near the hole, and
        // its effect on score and level can be read right after the call.
        Collider* collider = Block(number);
        player->HoleControllerOf()->OnSweep.Raise(collider);
    }
    // Returns the collider because that is what the sweep event carries; the player has to find
    // the number from it.
    Collider* Block(std::int32_t number) {
        std::string error;
        GameObject* block = Templates::Instantiate(scene, "Prefabs/NumberBlock",
                                                   &obstacles->GetTransform(), &error);
        EXPECT_NE(block, nullptr) << error;
        block->GetComponent<NumberSetter>()->SetNumber(number);
        return block->GetComponent<Collider>();
    }
    // The order matters: the source is polled first, the controller then takes in the pointer,
    // CheckMove turns it into a move, and the frame carries that move out in the same tick.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Input::Poll();
            input.ManualFixedUpdate();
            player->CheckMove(input);
            // A hair longer than one fixed step, so that rounding cannot leave the frame just
            // short of a step and the hole without its movement.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    int AnimatingPopups(Utilities::ObjectPool<Utilities::BubbleTooltip>* pool) const {
        int count = 0;
        // IsAnimating is a bool and adds 0 or 1. The pool keeps its idle popups too, so its size
        // alone would not tell how many are showing.
        pool->Batch([&count](Utilities::BubbleTooltip* t, int) { count += t->IsAnimating(); });
        return count;
    }
    std::string ScoreText() const {
        return scene.Find("Player/ScoreBg/ScoreText")->GetComponent<Text>()->GetText();
    }
    Vector3 ScoreBgScale() const {
        return scene.Find("Player/ScoreBg")->GetTransform().LocalScale();
    }

    // Declared before the scene and therefore destroyed after it, as members go in reverse order.
    testsupport::TempDir assets;
    Scene scene;
    PlayerController* player = nullptr;
    GameObject* obstacles = nullptr;
    std::shared_ptr<ScriptedInputSource> script;
    // Kept across ticks because a drag is measured from a press seen in an earlier tick.
    Utilities::InputController input;
};

TEST(PlayerSettingsTest, DefaultThresholdsOfTheFirstTenLevels) {
    const PlayerSettings settings;
    // Levels 1 to 4 need 2 points and level 5 needs 3. That is why a score of 2 takes the player
    // straight to level 5 in the tests below.
    const std::vector<int> expected = {2, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(settings.GetNeedsGrowthPoint(level), expected[level - 1]) << level;
    }
}

TEST_F(PlayerCollecting, ThresholdsSaturateAtTheIntegerLimits) {
    struct Case {
        std::string json;
        int level;
        std::int32_t expected;
    };
    // The power compounds with the level: 1.1 over 100000 levels is far beyond any integer. In the
    // third row the base leaves room for only 647 more and the step is 5000. The first row is an
    // ordinary value, a little over 12 with its fraction dropped, and the last one sticks at the
    // lower limit.
    const std::vector<Case> cases = {
        {R"({"_growthBase": 10, "_growthStepBase": 2.1, "_growthStepPower": 1.1})", 1, 12},
        {R"({"_growthStepBase": 1e12})", 1, kMax},
        {R"({"_growthBase": 2147483000, "_growthStepBase": 5000})", 1, kMax},
        {R"({"_growthStepPower": 1.1})", 100000, kMax},
        {R"({"_growthStepBase": -1e12})", 1, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        // Must come before LoadSettings, as it writes the file and empties the cache that the load
        // would otherwise use.
        UseSettings(c.json);
        auto settings = AssetDatabase::LoadSettings<PlayerSettings>("Settings/TestPlayerSettings");
        ASSERT_TRUE(settings) << c.json;
        EXPECT_EQ(settings->GetNeedsGrowthPoint(c.level), c.expected) << c.json;
    }
}

TEST_F(PlayerCollecting, InitializeStartsAtScoreZeroWithHiddenPopups) {
    Build();
    EXPECT_EQ(player->CurrentScore(), 0);
    EXPECT_EQ(player->CurrentLevel(), 1);
    EXPECT_EQ(ScoreText(), "0");
    // The pools are filled during Initialize, before a number has been swallowed, and their popups
    // wait inactive.
    EXPECT_EQ(player->GettingNumberBubbleTooltipPool()->PoolObjects().size(), 10u);
    EXPECT_EQ(player->LevelUpBubbleTooltipPool()->PoolObjects().size(), 2u);
    EXPECT_EQ(player->HitParticlePool()->PoolObjects().size(), 10u);
    player->GettingNumberBubbleTooltipPool()->Batch(
        [](Utilities::BubbleTooltip* t, int) { EXPECT_FALSE(t->GetGameObject().ActiveSelf()); });
    // The player has no cameras of its own in the prefab; both phases use those of the hole.
    EXPECT_EQ(player->CollectingPhaseCamera(), player->HoleControllerOf()->VirtualCameraBirdEye());
    EXPECT_EQ(player->AttackingPhaseCamera(), player->HoleControllerOf()->VirtualCameraForward());
}

TEST_F(PlayerCollecting, ASecondSetUpReplacesThePoolsAndResetsTheScoreButNotTheLevel) {
    Build();
    Swallow(2);
    // The level must be above 1 here, or the later check that it survives would prove nothing.
    ASSERT_EQ(player->CurrentLevel(), 5);
    player->Initialize(&obstacles->GetTransform());
    // Runs a frame so that objects whose destruction waits for it are gone before the children are
    // counted.
    Tick();
    EXPECT_EQ(player->CurrentScore(), 0);
    EXPECT_EQ(player->CurrentLevel(), 5);
    // Each popup pool keeps its root and its hidden original, once.
    EXPECT_EQ(scene.Find("Player/Popups")->GetTransform().ChildCount(), 4);
    EXPECT_EQ(player->GettingNumberBubbleTooltipPool()->PoolObjects().size(), 10u);
}

TEST_F(PlayerCollecting, TwoOnesPulseOnceThenLevelUpFourTimesWithOnePopupAndOneGrowth) {
    Build();
    // Created after Build, so the lines written while setting up stay out of the exact comparison
    // below.
    LogCapture log;
    Swallow(1);
    EXPECT_EQ(player->CurrentScore(), 1);
    EXPECT_EQ(player->CurrentLevel(), 1);
    EXPECT_EQ(AnimatingPopups(player->GettingNumberBubbleTooltipPool()), 1);
    EXPECT_EQ(AnimatingPopups(player->LevelUpBubbleTooltipPool()), 0);
    EXPECT_EQ(log.Count("[HoleController.BeginScaleUp]"), 0);
    // The score becomes 2, and reaching a threshold exactly is enough. Levels 1 to 4 each need 2,
    // so the loop runs four times and stops at level 5, which needs 3.
    Swallow(1);
    EXPECT_EQ(player->CurrentScore(), 2);
    EXPECT_EQ(player->CurrentLevel(), 5);
    EXPECT_EQ(AnimatingPopups(player->GettingNumberBubbleTooltipPool()), 2);
    EXPECT_EQ(AnimatingPopups(player->LevelUpBubbleTooltipPool()), 1);
    std::vector<std::string> player_lines;
    for (const std::string& line : log.Texts(LogLevel::Info)) {
        // True only for lines that begin with the prefix, as the search may match at position 0
        // alone. This leaves out the hole's own lines.
        if (line.rfind("[PlayerController.", 0) == 0) {
            player_lines.push_back(line);
        }
    }
    // The thresholds are logged before the level changes, so both swallows report those of levels
    // 1 and 2. The order is part of the check.
    const std::vector<std::string> expected = {
        "[PlayerController.SweepNumber] num: 1",
        "[PlayerController.SweepNumber] needs point to next level: 2, needs point to next "
        "level+1: 2",
        "[PlayerController.SweepNumber] num: 1",
        "[PlayerController.SweepNumber] needs point to next level: 2, needs point to next "
        "level+1: 2",
        "[PlayerController.LevelUp] level up: 1 -> 2",
        "[PlayerController.LevelUp] level up: 2 -> 3",
        "[PlayerController.LevelUp] level up: 3 -> 4",
        "[PlayerController.LevelUp] level up: 4 -> 5"};
    EXPECT_EQ(player_lines, expected);
    // The two counts together show that there is a single growth and that it goes straight to
    // level 5, with none for levels 2 to 4.
    EXPECT_EQ(log.Count("[HoleController.BeginScaleUp] level: 5"), 1);
    EXPECT_EQ(log.Count("[HoleController.BeginScaleUp]"), 1);
    Utilities::BubbleTooltip* popup =
        player->GettingNumberBubbleTooltipPool()->PoolObjects()[1].Get();
    EXPECT_EQ(popup->TextLabel()->GetText(), "+1");
    Utilities::BubbleTooltip* levelUp = player->LevelUpBubbleTooltipPool()->PoolObjects()[0].Get();
    EXPECT_EQ(levelUp->TextLabel()->GetText(), "Level Up");
}

TEST_F(PlayerCollecting, OnlyNumberBlocksAreSwallowedAndTheirObjectsDestroyed) {
    Build();
    Collider* block = Block(7);
    // A Ref reads as null once its object is destroyed, whereas the plain pointer could not be
    // tested after that.
    Ref<GameObject> blockObj(&block->GetGameObject());
    GameObject* stone = scene.CreateObject("Stone", &obstacles->GetTransform());
    // A collider without a NumberSetter: it reaches the player through the same event but has no
    // number to give.
    auto* stoneCollider = stone->AddComponent<BoxCollider>();
    Ref<GameObject> stoneRef(stone);
    LogCapture log;
    player->HoleControllerOf()->OnSweep.Raise(stoneCollider);
    // A null collider is ignored as well and must not crash the handler.
    player->HoleControllerOf()->OnSweep.Raise(nullptr);
    EXPECT_EQ(player->CurrentScore(), 0);
    EXPECT_FALSE(log.Contains("[PlayerController.SweepNumber]"));
    player->HoleControllerOf()->OnSweep.Raise(block);
    EXPECT_EQ(player->CurrentScore(), 7);
    // The block's object is checked after a frame has run, while the score already changed during
    // the event.
    Tick();
    EXPECT_EQ(blockObj.Get(), nullptr);
    EXPECT_NE(stoneRef.Get(), nullptr);
}

TEST_F(PlayerCollecting, ABlockShowingAMinusTakesItsNumberOffTheScoreDownToZero) {
    Build();
    Swallow(12);
    // Kept to compare later: 12 points give some levels, and losing points must not take them
    // back.
    const std::int32_t reached = player->CurrentLevel();
    Swallow(-5);
    EXPECT_EQ(player->CurrentScore(), 7);
    EXPECT_EQ(ScoreText(), "7");
    // 7 - 9 would be -2 and is held at 0. The popup still shows the block's own -9, not the 7
    // points really lost.
    Swallow(-9);
    EXPECT_EQ(player->CurrentScore(), 0) << "the score floors at zero";
    EXPECT_GT(reached, 1);
    EXPECT_EQ(player->CurrentLevel(), reached) << "levels gained stay";
    std::vector<std::string> popups;
    player->GettingNumberBubbleTooltipPool()->Batch([&popups](Utilities::BubbleTooltip* t, int) {
        if (t->IsAnimating()) {
            popups.push_back(t->TextLabel()->GetText());
        }
    });
    // Sorting makes the check independent of the pool's order. The plus sign sorts before the
    // minus sign in ASCII, hence +12 comes first.
    std::sort(popups.begin(), popups.end());
    EXPECT_EQ(popups, (std::vector<std::string>{"+12", "-5", "-9"}));
}

// Every digit up to 9,999, then a decimal and the unit; the plate follows the characters shown.
TEST_F(PlayerCollecting, ScorePlateShowsUnitLettersFromTenThousandAndWidensWithTheText) {
    struct Case {
        std::int32_t score;
        std::string text;
        float scaleX;
    };
    // Up to three characters the plate keeps its width, and each further one adds 0.1, the point
    // and the letter included: 12.5K has five and gives 1.2. The decimal is cut, not rounded, so
    // 12599 still shows 12.5K, and a zero decimal is dropped, as in 10K.
    const std::vector<Case> cases = {{999, "999", 1.0f},       {1000, "1000", 1.1f},
                                     {9999, "9999", 1.1f},     {10000, "10K", 1.0f},
                                     {12500, "12.5K", 1.2f},   {12599, "12.5K", 1.2f},
                                     {123456, "123.4K", 1.3f}, {2000000, "2M", 1.0f},
                                     {kMax, "2.1B", 1.1f},     {0, "0", 1.0f}};
    for (const Case& c : cases) {
        // A new player for each score, because a second swallow would add to the first.
        Build();
        Swallow(c.score);
        EXPECT_EQ(ScoreText(), c.text);
        EXPECT_NEAR(ScoreBgScale().x, c.scaleX, 1e-5f) << c.score;
        EXPECT_FLOAT_EQ(ScoreBgScale().y, 1.0f);
        // Removed at once and not at the next frame: the helpers look the plate up by the path
        // Player/ScoreBg and must find the next case's player.
        scene.DestroyImmediate(&player->GetGameObject());
    }
}

TEST_F(PlayerCollecting, LevelUpLoopEndsWhenThresholdsCanNoLongerPassTheScore) {
    struct Case {
        std::string json;
        std::vector<std::int32_t> swallowed;
        std::int32_t score;
        std::int32_t level;
    };
    // Levelling goes on while the score reaches the threshold, so a threshold that cannot rise
    // above the score would keep it going for ever. In these cases a swallow therefore gains one
    // level and stops: a single swallow ends at level 2, two swallows at level 3.
    const std::vector<Case> cases = {
        // Every threshold saturated: a full score gains one level per swallow, not a hang.
        {R"({"_growthStepBase": 1e12})", {kMax}, kMax, 2},
        // The score itself sticks at the limit instead of wrapping negative; at the limit no
        // threshold can pass it, so each swallow is one level.
        {"{}", {kMax, 5}, kMax, 3},
        // A flat curve never rises above the score either.
        {R"({"_growthStepBase": 2, "_growthStepPower": 1})", {5}, 5, 2},
        // A falling curve likewise.
        {R"({"_growthStepBase": 4, "_growthStepPower": 0.5})", {5}, 5, 2},
    };
    for (const Case& c : cases) {
        UseSettings(c.json);
        Build();
        // For kMax followed by 5 the sum would overflow a 32-bit integer; the score stays at kMax,
        // yet the second swallow still gains its level.
        for (std::int32_t n : c.swallowed) {
            Swallow(n);
        }
        EXPECT_EQ(player->CurrentScore(), c.score) << c.json;
        EXPECT_EQ(player->CurrentLevel(), c.level) << c.json;
        scene.DestroyImmediate(&player->GetGameObject());
    }
}

TEST_F(PlayerCollecting, DragMovesTheHoleAtConstantSpeedAndShortDragsOrReleaseStopIt) {
    Build();
    // Read afresh at each call, so the same lambda gives the position before and after the ticks.
    const auto holeX = [this] { return player->WorldPosition().x; };
    const auto holeZ = [this] { return player->WorldPosition().z; };
    struct Case {
        float dragX;
        float dragY;
        float dx;
        float dz;
    };
    // 25 ticks at 3 units a second is 1.5 units, however far the finger is from the press.
    const std::vector<Case> cases = {
        {0.5f, 0.0f, 0.0f, 0.0f},     // within the threshold
        {40.0f, 0.0f, 1.5f, 0.0f},    // screen right is world +x
        {400.0f, 0.0f, 1.5f, 0.0f},   // ten times as far, same speed
        {0.0f, -300.0f, 0.0f, -1.5f}  // screen down is world -z
    };
    for (const Case& c : cases) {
        script->SetPointer(true, {500.0f, 500.0f});
        // One tick with the finger at the press point fixes where the drag starts; the next
        // position is measured from there.
        Tick();
        script->SetPointer(true, {500.0f + c.dragX, 500.0f + c.dragY});
        Tick();
        // Taken after the tick that starts the movement, so the 25 ticks that follow are all at
        // full speed. Differences are compared because each case starts where the last one ended.
        const float x0 = holeX();
        const float z0 = holeZ();
        Tick(25);
        // One tick moves the hole 0.06, so 0.07 allows for one tick more or less.
        EXPECT_NEAR(holeX() - x0, c.dx, 0.07f) << c.dragX << "," << c.dragY;
        EXPECT_NEAR(holeZ() - z0, c.dz, 0.07f) << c.dragX << "," << c.dragY;
        script->SetPointer(false, {500.0f + c.dragX, 500.0f + c.dragY});
        // The release gets two ticks to take effect; after that the hole must not creep on.
        Tick(2);
        const float x1 = holeX();
        const float z1 = holeZ();
        Tick(10);
        EXPECT_NEAR(holeX(), x1, 1e-4f);
        EXPECT_NEAR(holeZ(), z1, 1e-4f);
    }
}

TEST_F(PlayerCollecting, AQuickDragThatArrivesWithItsPressThenHoldsStillMovesTheHole) {
    Build();
    // The finger lands and moves 120 pixels down before the tick that first sees it.
    script->PressAndMove(500.0f, 500.0f, 500.0f, 380.0f).Hold(26);
    Tick();
    const float z0 = player->WorldPosition().z;
    Tick(25);
    // The finger does not move again, yet the hole keeps going: 25 ticks of 0.06 towards -z, with
    // no sideways movement on x.
    EXPECT_NEAR(player->WorldPosition().z - z0, -1.5f, 0.07f);
    EXPECT_NEAR(player->WorldPosition().x, 0.0f, 1e-4f);
}

}  // namespace
