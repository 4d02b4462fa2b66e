/*
 * Checks the outer game loop: loading, playing, showing a result, then moving on or rebuilding,
 * together with the saved level index. Three scripted levels, A, B and C, replace real ones, so a
 * test decides the outcome by setting a flag and then counts ticks until the state machine reacts.
 * A requested change is applied at the following tick, hence the frequent pairs of ticks. The
 * scene can be dropped and booted again within a test while the key-value store lives on, which is
 * how stored records are fed into a new run.
 */
#include <gtest/gtest.h>

#include "app/ComponentTypes.h"
#include "game/flow/Main.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// A level whose results the test decides.
class ScriptedLevel : public LevelBase {
  public:
    // The three flags are plain answers to the questions asked of a level. They stay set until the
    // instance is replaced, so a rebuilt level starts with all of them false.
    bool cleared = false;
    bool failed = false;
    bool restart = false;
    // Counts StartLevel calls, to tell a level that is merely loaded from one that has begun.
    int starts = 0;
    bool IsCleared() const override { return cleared; }
    bool IsFailed() const override { return failed; }
    bool IsNeededRestart() const override { return restart; }
    void StartLevel() override { ++starts; }
    void ManualUpdate(GameStateMachine&, Utilities::InputController&) override {}
    void ManualFixedUpdate(GameStateMachine&, Utilities::InputController&) override {}
    void ManualLateUpdate(GameStateMachine&, Utilities::InputController&) override {}
    static void Describe(Fields<ScriptedLevel>&) {}
};

// Paths in "ref" are object paths from the scene root, the same form that the tests pass to Find.
constexpr const char* kScene = R"({"objects": [
  {"name": "ServiceLocator", "components": [{"type": "ServiceLocator"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager",
     "_levelRoot": {"ref": "LevelManager/LevelRoot"}, "_levelList": {"asset": "Settings/LevelList"}}],
   "children": [{"name": "LevelRoot"}]},
  {"name": "UI", "components": [{"type": "UIManager"}]},
  {"name": "Main", "components": [{"type": "Main", "_levelManager": {"ref": "LevelManager"},
     "_uiManager": {"ref": "UI"}, "_serviceLocator": {"ref": "ServiceLocator"}}]}]})";

class MainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        // Has to precede Boot, since the level files written below name this type as a string.
        ComponentRegistry::Instance().Register<ScriptedLevel>("ScriptedLevel");
        assets.Write("Scenes/Main.json", kScene);
        // Each file holds one root object named after its level, which is why the tests can look
        // for "LevelManager/LevelRoot/B" after a load.
        for (const char* name : {"A", "B", "C"}) {
            assets.Write(std::string("Levels/") + name + ".json",
                         std::string(R"({"name": ")") + name +
                             R"(", "components": [{"type": "ScriptedLevel"}]})");
        }
        assets.Write("Settings/LevelList.json",
                     R"({"Levels": ["Levels/A", "Levels/B", "Levels/C"]})");
        AssetDatabase::SetRoot(assets.Path());
        OpenStore();
    }
    void TearDown() override { scene.reset(); }
    void OpenStore() { testsupport::OpenStoreIn(data); }
    // Looks up the current store on each call and dereferences it, so it is valid only once
    // OpenStore has run.
    KeyValueStore& Store() { return *KeyValueStore::Current(); }
    // Returns void because ASSERT_TRUE can only be used in such a function. The pointers filled in
    // here belong to the scene and dangle after scene.reset() until the next Boot.
    void Boot() {
        scene = std::make_unique<Scene>();
        std::string error;
        ASSERT_TRUE(Templates::LoadScene(*scene, "Scenes/Main", &error)) << error;
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
        ui = scene->FindObjectOfType<UIManager>();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->RunFrame(0.02f);
        }
    }
    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    ScriptedLevel* Level() const { return dynamic_cast<ScriptedLevel*>(manager->CurrentLevel()); }
    // Ticks until the state changes from the current one, at most `limit`.
    int TicksUntilStateLeaves(GameState from, int limit = 1000) {
        // The limit turns a state that never changes into a wrong count instead of an endless
        // loop. If the current state is not `from`, the result is 0.
        int ticks = 0;
        while (State() == from && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // A count of 1 after a reload shows that the previous level was removed and not just joined by
    // the new one.
    int LevelsUnderRoot() const {
        return scene->Find("LevelManager/LevelRoot")->GetTransform().ChildCount();
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(MainTest, StartsLoadingThenPlayingAndStoresAFreshRecord) {
    LogCapture log;
    Boot();
    Tick();  // Start creates the machine with Loading pending, the first fixed tick enters it
    EXPECT_EQ(State(), GameState::Loading);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->starts, 0);
    Tick();
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Level()->starts, 1);
    const std::vector<std::string> expected = {
        "[Main] on before change state - current state: None, next state: Loading",
        "[Main] change state - on enter: loading state",
        "[LevelManger] LoadLevel - level index: 0, level count: 3",
        "[LevelManger] LoadLevel - current level obj name: A",
        "[Main] on before change state - current state: Loading, next state: Playing",
        "[Main] change state - on enter: playing state"};
    EXPECT_EQ(log.Texts(LogLevel::Info), expected);
    EXPECT_EQ(Store().GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
    // That is 4 s, longer than either result wait, so a level that reports nothing stays in
    // Playing.
    Tick(200);
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(MainTest, AClearMovesOnAfterTheResultAndSavesTheNextIndex) {
    Boot();
    Tick(2);
    Level()->cleared = true;
    Level()->failed = true;  // cleared wins
    Tick();
    EXPECT_EQ(State(), GameState::Playing);  // requested, applied at the next tick
    Tick();
    EXPECT_EQ(State(), GameState::Completed);
    ui->OnClickRetryButton();  // ignored while the result shows
    // 2.5 s of result, then the Loading request is applied at the next tick.
    EXPECT_EQ(TicksUntilStateLeaves(GameState::Completed), 126);
    EXPECT_EQ(State(), GameState::Loading);
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(scene->Find("LevelManager/LevelRoot/B") != nullptr, true);
    EXPECT_EQ(LevelsUnderRoot(), 1);
    // The reached level survives a restart of the game.
    EXPECT_EQ(Store().GetString("SAVE_DATA_KEY"), R"({"LevelIndex":1})");
}

TEST_F(MainTest, AFailureRebuildsTheSameLevelFromItsTemplate) {
    Boot();
    Tick(2);
    ScriptedLevel* first = Level();
    Level()->failed = true;
    Tick(2);
    EXPECT_EQ(State(), GameState::Failed);
    // Counted like the clear, but with a shorter wait: 100 ticks make 2 s, plus one to apply
    // Loading.
    EXPECT_EQ(TicksUntilStateLeaves(GameState::Failed), 101);
    EXPECT_EQ(State(), GameState::Loading);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    ASSERT_NE(Level(), nullptr);
    EXPECT_NE(Level(), first);
    // The flag set above is gone, so this is a new instance from the template and not the old one
    // restarted.
    EXPECT_FALSE(Level()->failed);
    EXPECT_EQ(LevelsUnderRoot(), 1);
}

TEST_F(MainTest, RetryRestartsOncePerPressWhilePlaying) {
    LogCapture log;
    Boot();
    Tick(2);
    ui->OnClickRetryButton();
    Tick(3);
    EXPECT_EQ(log.Count("[Main.OnClickRetryLevelButton]"), 1);
    // One load comes from Boot and one from the press. A request that was not used up would load
    // again within the three ticks.
    EXPECT_EQ(log.Count("on enter: loading state"), 2);
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(MainTest, NextLevelButtonAdvancesWrapsAndSaves) {
    LogCapture log;
    Store().SetString("SAVE_DATA_KEY", R"({"LevelIndex":2})");
    Boot();
    Tick(2);
    EXPECT_EQ(manager->CurrentLevelIndex(), 2);
    main->OnClickNextLevelButton();
    // The index wraps from 2 to 0 and is saved within the click itself, before any tick; the level
    // is built in the ticks that follow.
    EXPECT_TRUE(log.Contains("[LevelManger] NextLevel - level index: 0, level count: 3"));
    EXPECT_EQ(Store().GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
    Tick(2);
    EXPECT_NE(scene->Find("LevelManager/LevelRoot/A"), nullptr);
}

TEST_F(MainTest, NextLevelButtonDuringAResultEndsTheResult) {
    struct Case {
        bool cleared;
        int indexAfter;  // from level 0 of 3
    };
    // Without the skip a clear would move on twice (to 2) and a failure rebuild level 1 again
    // once its picture's wait ran out.
    const Case cases[] = {{true, 1}, {false, 1}};
    for (const Case& c : cases) {
        // The previous case leaves index 1 in the store. Without clearing it, the second case
        // would start at level 1 and end at 2.
        Store().DeleteAll();
        Boot();
        Tick(2);
        (c.cleared ? Level()->cleared : Level()->failed) = true;
        Tick(2);
        ASSERT_EQ(State(), c.cleared ? GameState::Completed : GameState::Failed);
        // Only 0.2 s into the result, so the click lands while the wait is still running.
        Tick(10);
        // Starts after the first load, so the count below covers only loads caused by the click or
        // by a leftover wait.
        LogCapture log;
        main->OnClickNextLevelButton();
        Tick(2);
        ASSERT_EQ(State(), GameState::Playing);
        ScriptedLevel* next = Level();
        EXPECT_EQ(manager->CurrentLevelIndex(), c.indexAfter) << c.cleared;
        // Well past the result's wait: the level plays on, never rebuilt.
        Tick(300);
        // The 300 ticks make 6 s, against waits of 2.5 s after a clear and 2 s after a failure.
        EXPECT_EQ(State(), GameState::Playing) << c.cleared;
        EXPECT_EQ(Level(), next) << c.cleared;
        EXPECT_EQ(manager->CurrentLevelIndex(), c.indexAfter) << c.cleared;
        EXPECT_EQ(log.Count("on enter: loading state"), 1) << c.cleared;
        EXPECT_EQ(Store().GetString("SAVE_DATA_KEY"),
                  R"({"LevelIndex":)" + std::to_string(c.indexAfter) + "}");
        scene.reset();
    }
}

TEST_F(MainTest, BadStoredRecordsAreKeptAsideOrWrapped) {
    struct Case {
        std::string stored;
        int startIndex;
        bool backedUp;
        std::string logged;
    };
    // Text that does not parse, or an index of the wrong type, is set aside and play starts at 0.
    // A readable index out of range wraps around the 3 levels: 7 becomes 1 and -1 becomes 2.
    const std::vector<Case> cases = {
        {"{not json", 0, true, "SAVE_DATA_KEY"},
        {R"({"LevelIndex":"two"})", 0, true, "SAVE_DATA_KEY"},
        {R"({"LevelIndex":7})", 1, false, "level index 7 is outside the 3 levels"},
        {R"({"LevelIndex":-1})", 2, false, "level index -1 is outside the 3 levels"},
    };
    for (const Case& c : cases) {
        // Removes the record and the backup of the previous case, so the backup found below comes
        // from this one.
        Store().DeleteAll();
        Store().SetString("SAVE_DATA_KEY", c.stored);
        LogCapture log;
        Boot();
        Tick(2);
        EXPECT_EQ(State(), GameState::Playing) << c.stored;
        EXPECT_EQ(manager->CurrentLevelIndex(), c.startIndex) << c.stored;
        EXPECT_TRUE(log.Contains(c.logged)) << c.stored;
        if (c.backedUp) {
            // The bad text is kept unchanged under its own key, while the main key already holds a
            // fresh record.
            EXPECT_EQ(Store().GetString("SAVE_DATA_KEY.unreadable-1"), c.stored);
            EXPECT_EQ(Store().GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
        }
        scene.reset();
    }
}

TEST_F(MainTest, AnUnbuildableLevelIsOneClearErrorAndAFailedRun) {
    struct Case {
        std::string list;
        std::string fragment;
    };
    // The stored index is 1 in both cases. It has nothing to select in the empty list, and in the
    // second it picks Levels/Gone, for which SetUp writes no file.
    const std::vector<Case> cases = {
        {R"({"Levels": []})", "the level list is empty"},
        {R"({"Levels": ["Levels/A", "Levels/Gone"]})",
         "cannot build level 1 \"Gone\" from \"Levels/Gone\""},
    };
    for (const Case& c : cases) {
        assets.Write("Settings/LevelList.json", c.list);
        // The list was rewritten under the same name, so a cached copy from the previous case must
        // not be used.
        AssetDatabase::ClearCache();
        // The quit request and exit code are not part of the scene. Left over from the first case,
        // they would let the second pass its quit checks without having failed by itself.
        Application::Reset();
        Store().SetString("SAVE_DATA_KEY", R"({"LevelIndex":1})");
        LogCapture log;
        Boot();
        Tick(3);
        const auto errors = log.Texts(LogLevel::Error);
        // Three ticks must still give a single error, so the failure is not reported again each
        // frame. ASSERT stops here on a wrong count, because the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.list;
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_NE(Application::ExitCode(), 0);
        scene.reset();
    }
}

}  // namespace
