// The whole game as it ships: the main scene builds the levels of a list of copies of the real
// first level, and scripted touches play them headless. Timings come from the settings assets,
// so retuned levels and settings keep these tests meaningful.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemyRagdoll.h"
#include "game/combat/EnemySettings.h"
#include "game/combat/NumberBullet.h"
#include "game/flow/Level.h"
#include "game/flow/Main.h"
#include "game/numbers/NumberSetter.h"
#include "game/phases/CollectingPhaseSettings.h"
#include "game/phases/PhaseManager.h"
#include "game/player/HoleSettings.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSettings.h"
#include "platform/app/ProcessState.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

using namespace platform;
using nlohmann::json;

namespace {

constexpr const char* kLoaded = "[LevelManger] LoadLevel - current level obj name: ";
constexpr const char* kHitEnemy =
    "[PlayerController.OnFailedTriggerBoundsTriggerEnterHandler] hit enemy";

// A number block as the level file places it.
struct DesignedBlock {
    std::string name;
    Vector3 position{0.0f};
    int number = 0;
};

// What a fresh instance of a level must look like, read from its file.
struct Design {
    std::vector<DesignedBlock> blocks;
    int enemyHitPoints = 0;
};

const json* Child(const json& object, const std::string& name) {
    if (!object.contains("children")) {
        return nullptr;
    }
    for (const json& child : object.at("children")) {
        if (child.value("name", "") == name) {
            return &child;
        }
    }
    return nullptr;
}

int NumberOf(const json& object, int fallback) {
    for (const json& component : object.value("components", json::array())) {
        if (component.value("type", "") == "NumberSetter") {
            return component.value("_currentNumber", fallback);
        }
    }
    return fallback;
}

class GamePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        testsupport::CopyShippedAssets(assets);
        AssetDatabase::SetRoot(assets.Path());
        testsupport::OpenStoreIn(data);
        script = std::make_shared<ScriptedInputSource>();
        // The UI lays out on the same screen that the touches come from.
        script->SetScreenSize(1080, 1920);
        Input::SetSource(script);
        Screen::SetSize(1080, 1920);
        std::ifstream file(assets.Path() / "Levels/Level01.json");
        level01 = json::parse(file);
    }
    void TearDown() override { scene.reset(); }

    // The level list: one copy of the shipped first level per name, each changed by `edit`;
    // names of other shipped levels would replace them in the copied assets.
    void UseLevels(const std::vector<std::string>& names,
                   const std::function<void(json&)>& edit = {}) {
        json list = {{"Levels", json::array()}};
        for (const std::string& name : names) {
            json level = level01;
            level["name"] = name;
            if (edit) {
                edit(level);
            }
            assets.Write("Levels/" + name + ".json", level.dump(1));
            written[name] = level;
            list["Levels"].push_back("Levels/" + name);
        }
        assets.Write("Settings/LevelList.json", list.dump());
        AssetDatabase::ClearCache();
    }
    static Design DesignOf(const json& level) {
        Design design;
        if (const json* obstacles = Child(level, "Obstacles")) {
            for (const json& block : obstacles->value("children", json::array())) {
                const json p = block.value("position", json::array({0, 0, 0}));
                design.blocks.push_back(
                    {block.value("name", ""),
                     Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()),
                     NumberOf(block, 1)});
            }
        }
        const json* enemy = Child(level, "Enemy");
        design.enemyHitPoints =
            enemy != nullptr ? NumberOf(enemy->at("overrides").at("EnemyNumber"), 0) : 0;
        return design;
    }

    void Boot() {
        scene = std::make_unique<Scene>();
        // As in the game: input is read at the start of each frame.
        scene->AddSystem<InputPolling>();
        std::string error;
        BuildReport report;
        ASSERT_TRUE(Templates::LoadScene(*scene, "Scenes/Main", &error, &report)) << error;
        ASSERT_EQ(report.errors, 0);
        main = scene->FindObjectOfType<Main>();
        manager = scene->FindObjectOfType<LevelManager>();
        ui = scene->FindObjectOfType<UIManager>();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // Boots and ticks into Playing.
    void Play() {
        Boot();
        ASSERT_EQ(TickUntil([this] { return State() == GameState::Playing; }, 5), 2);
    }
    // One frame of one fixed step.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->RunFrame(Time::FixedDeltaTime() * 1.0001f);
            ++ticks;
        }
    }
    // Ticks until `done`, at most `limit` times; the number of ticks, or -1.
    int TickUntil(const std::function<bool()>& done, int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            if (done()) {
                return tick;
            }
        }
        return -1;
    }
    // A settings asset of the game, as the level reads it.
    template <class T>
    static std::shared_ptr<const T> Settings(const std::string& name) {
        return AssetDatabase::LoadSettings<T>("Settings/" + name);
    }
    static int Ticks(float seconds) {
        return static_cast<int>(std::lround(seconds / Time::FixedDeltaTime()));
    }

    GameState State() const { return main->GameStateMachineOf()->CurrentState(); }
    Level* Current() const { return dynamic_cast<Level*>(manager->CurrentLevel()); }
    Game::PlayerController* Player() const { return Current()->PlayerControllerOf(); }
    Game::EnemyController* Enemy() const { return Current()->EnemyControllerOf(); }
    Game::PhaseController* Phase() const {
        return Current()->PhaseManagerOf()->CurrentPhaseController();
    }
    bool Attacking() const { return Phase()->Type() == Game::PhaseType::Attacking; }
    Transform& LevelRoot() const { return scene->Find("LevelManager/LevelRoot")->GetTransform(); }
    std::vector<NumberSetter*> Blocks() const {
        std::vector<NumberSetter*> blocks;
        GameObject* obstacles =
            scene->Find("LevelManager/LevelRoot/" + Current()->Name() + "/Obstacles");
        for (Transform* child : obstacles->GetTransform().Children()) {
            if (auto* block = child->GetGameObject().GetComponent<NumberSetter>()) {
                blocks.push_back(block);
            }
        }
        return blocks;
    }
    int Loads(const LogCapture& log) const { return log.Count(kLoaded); }

    // Drags from the middle of the screen toward the point until the hole is over it, then
    // lets go. Screen right is world +x and screen up world +z.
    void DriveHoleTo(const Vector3& target) {
        const Vector2 middle(540.0f, 960.0f);
        script->SetPointer(true, middle);
        Tick();
        const auto offset = [&] {
            const Vector3 d = target - Player()->WorldPosition();
            return Vector2(d.x, d.z);
        };
        const Vector2 speed = Settings<Game::PlayerSettings>("PlayerSettings")->MoveSpeed();
        const int limit = 20 + Ticks(glm::length(offset()) / std::min(speed.x, speed.y));
        for (int i = 0; i < limit && glm::length(offset()) > 0.05f; ++i) {
            script->SetPointer(true, middle + glm::normalize(offset()) * 200.0f);
            Tick();
        }
        script->SetPointer(false, middle);
        Tick();
    }
    // Drives the hole under the nearest live block with a positive number and waits until it
    // is swallowed; false when there is none or it never fell.
    bool SwallowNearestBlock() {
        NumberSetter* nearest = nullptr;
        float best = 1e9f;
        for (NumberSetter* block : Blocks()) {
            const Vector3 d = block->GetTransform().Position() - Player()->WorldPosition();
            const float distance = glm::length(Vector2(d.x, d.z));
            if (block->CurrentNumber() > 0 && distance < best) {
                best = distance;
                nearest = block;
            }
        }
        if (nearest == nullptr) {
            return false;
        }
        Ref<GameObject> swallowed(&nearest->GetGameObject());
        DriveHoleTo(nearest->GetTransform().Position());
        return TickUntil([&] { return swallowed.Get() == nullptr; }, Ticks(3.0f)) > 0;
    }
    // The numbers of the designed blocks that are gone, which is what the score should be.
    int SwallowedTotal(const Design& design) const {
        int total = 0;
        for (const DesignedBlock& block : design.blocks) {
            total += block.number;
        }
        for (NumberSetter* block : Blocks()) {
            total -= block->CurrentNumber();
        }
        return total;
    }
    // A tap on the UI's retry button, held for `held` frames before the release; the button
    // must see it as one click, whatever lies over it. While a result shows the button is
    // hidden, and the same tap where it was clicks nothing.
    void TapRetry(int held = 1, int expectedClicks = 1) {
        Button* button = ui->RetryButton();
        const Vector2 at =
            button->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center();
        int clicks = 0;
        const HandlerId counter = button->OnClick().Add([&clicks] { ++clicks; });
        for (int i = 0; i < held; ++i) {
            script->SetPointer(true, at);
            Tick();
        }
        script->SetPointer(false, at);
        Tick();
        button->OnClick().Remove(counter);
        EXPECT_EQ(clicks, expectedClicks) << "a tap at " << at.x << ", " << at.y;
    }

    // The current level is a fresh instance of `design`, back at the start of collecting.
    void ExpectAsDesigned(const Design& design) const {
        const std::vector<NumberSetter*> blocks = Blocks();
        ASSERT_EQ(blocks.size(), design.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            const DesignedBlock& designed = design.blocks[i];
            EXPECT_EQ(blocks[i]->GetGameObject().Name(), designed.name);
            EXPECT_EQ(blocks[i]->CurrentNumber(), designed.number) << designed.name;
            const Vector3 at = blocks[i]->GetTransform().LocalPosition();
            EXPECT_NEAR(at.x, designed.position.x, 1e-3f) << designed.name;
            EXPECT_NEAR(at.z, designed.position.z, 1e-3f) << designed.name;
            EXPECT_NEAR(at.y, designed.position.y, 0.05f) << designed.name;
        }
        EXPECT_TRUE(blocks.front()->GetTransform().Parent()->GetGameObject().ActiveSelf());
        EXPECT_EQ(Player()->CurrentScore(), 0);
        EXPECT_EQ(Player()->CurrentLevel(), 1);
        EXPECT_FALSE(Player()->IsFailed());
        EXPECT_NEAR(glm::length(Player()->WorldPosition()), 0.0f, 1e-4f);
        EXPECT_EQ(scene->Find("UI/Score/Text")->GetComponent<Text>()->GetText(), "0");
        EXPECT_FALSE(Enemy()->GetGameObject().ActiveSelf());
        EXPECT_EQ(Enemy()->CurrentNumber(), design.enemyHitPoints);
        EXPECT_EQ(Enemy()->CurrentState(), Game::EnemyState::None);
        EXPECT_EQ(Phase()->Type(), Game::PhaseType::Collecting);
        EXPECT_FALSE(Phase()->IsEnd());
        EXPECT_TRUE(Phase()->PhaseCamera()->IsLive());
        EXPECT_TRUE(ui->CountdownRoot()->ActiveSelf());
        EXPECT_FALSE(ui->HoldToShootRoot()->ActiveSelf());
        EXPECT_FALSE(ui->FailedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
        EXPECT_FALSE(ui->CompletedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());
    }

    // Near and far faces along z of a box collider, in the world.
    static float NearZ(const BoxCollider& box) {
        const Transform& t = box.GetTransform();
        return t.Position().z + (box.Center().z - box.Size().z * 0.5f) * t.LossyScale().z;
    }
    static float FarZ(const BoxCollider& box) {
        const Transform& t = box.GetTransform();
        return t.Position().z + (box.Center().z + box.Size().z * 0.5f) * t.LossyScale().z;
    }
    BoxCollider& FailedBounds() const {
        return *scene->Find("LevelManager/LevelRoot/" + Current()->Name() + "/Player/FailedBounds")
                    ->GetComponent<BoxCollider>();
    }
    // Plays, swallows one block so the bullets deal something, and ticks into the attacking phase.
    void PlayIntoAttackingWithAScore() {
        Play();
        ASSERT_TRUE(SwallowNearestBlock());
        ASSERT_GT(Player()->CurrentScore(), 0) << "bullets of score 0 take nothing off";
        ASSERT_GT(TickUntil([this] { return Attacking(); }, AttackingLimit()), 0);
    }
    int AttackingLimit() const {
        return Ticks(Settings<Game::CollectingPhaseSettings>("CollectingPhaseSettings")
                         ->PhaseDuration()) +
               10;
    }

    testsupport::TempDir assets;
    testsupport::TempDir data;
    json level01;
    // The levels of the list as written, by name.
    std::map<std::string, json> written;
    int ticks = 0;
    std::shared_ptr<ScriptedInputSource> script;
    std::unique_ptr<Scene> scene;
    Main* main = nullptr;
    LevelManager* manager = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(GamePlay, ARunThatNeverShootsFailsAtTheBoundsAndTheSameLevelIsRebuiltAsDesigned) {
    UseLevels({"Level01", "Level01b"});
    const Design design = DesignOf(level01);
    const float collecting =
        Settings<Game::CollectingPhaseSettings>("CollectingPhaseSettings")->PhaseDuration();
    const float speed = Settings<Game::EnemySettings>("EnemySettings")->DefaultMoveSpeed();
    LogCapture log;
    Play();
    const int playingAt = ticks;
    Ref<Level> first(Current());
    // Something for the rebuild to undo: a swallowed block, a score, a moved hole.
    ASSERT_TRUE(SwallowNearestBlock()) << "the nearest block never fell into the hole";
    EXPECT_GT(Player()->CurrentScore(), 0);
    EXPECT_EQ(Player()->CurrentScore(), SwallowedTotal(design));
    EXPECT_LT(Blocks().size(), design.blocks.size());

    ASSERT_GT(TickUntil([this] { return Attacking(); }, AttackingLimit()), 0);
    EXPECT_NEAR(ticks - playingAt, Ticks(collecting), 2);
    EXPECT_TRUE(Enemy()->GetGameObject().ActiveSelf());
    // The enemy walks at its set speed until its number touches the failed bounds.
    const float gap = NearZ(*Enemy()->PawnCollider()) - FarZ(FailedBounds());
    ASSERT_GT(gap, 0.0f);
    const int expected = static_cast<int>(std::ceil(gap / speed));
    const int walked = TickUntil([&] { return log.Contains(kHitEnemy); }, expected + 100);
    ASSERT_GT(walked, 0) << "the enemy never reached the failed bounds";
    EXPECT_NEAR(walked, expected, 3);
    EXPECT_EQ(log.Count(kHitEnemy), 1);
    EXPECT_TRUE(Current()->IsFailed());
    // The trigger comes after Main's fixed tick; the next one asks for Failed and the one after
    // enters it.
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(TickUntil([this] { return State() == GameState::Failed; }, 10), 2);
    EXPECT_TRUE(log.Contains("[Main] change state - on enter: failed state"));
    EXPECT_FALSE(log.Contains("[EnemyController.AddDamage]"));
    EXPECT_EQ(Enemy()->CurrentNumber(), design.enemyHitPoints);
    EXPECT_TRUE(ui->FailedLevelAnimation()->levelCompleteImg->GetGameObject().ActiveSelf());

    // After the failed picture's time the same level is built again.
    EXPECT_EQ(TickUntil([this] { return State() != GameState::Failed; }, 1000),
              Ticks(ui->KeepFailedLevelDuration()) + 1);
    EXPECT_EQ(State(), GameState::Loading);
    EXPECT_EQ(Loads(log), 2);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_EQ(LevelRoot().ChildCount(), 1);
    EXPECT_EQ(Current()->Name(), "Level01");
    ExpectAsDesigned(design);
    Tick();
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(GamePlay, EachRetryPressWhilePlayingRebuildsTheLevelOnce) {
    UseLevels({"Level01", "Level01b"});
    struct Case {
        std::string name;
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"a tap on the button", [this] { TapRetry(); }},
        {"a touch held on the button for 10 frames", [this] { TapRetry(10); }},
        {"the button's click in 6 frames running",
         [this] {
             for (int i = 0; i < 6; ++i) {
                 ui->RetryButton()->Click();
                 Tick();
             }
         }},
        {"the manager's hook in 6 frames running",
         [this] {
             for (int i = 0; i < 6; ++i) {
                 ui->OnClickRetryButton();
                 Tick();
             }
         }},
    };
    LogCapture log;
    Play();
    Tick(10);
    for (const Case& c : cases) {
        Ref<Level> before(Current());
        const int loads = Loads(log);
        c.press();
        Tick(3);
        EXPECT_EQ(Loads(log) - loads, 1) << c.name;
        EXPECT_EQ(before.Get(), nullptr) << c.name;
        EXPECT_EQ(State(), GameState::Playing) << c.name;
        EXPECT_EQ(manager->CurrentLevelIndex(), 0) << c.name;
        EXPECT_EQ(LevelRoot().ChildCount(), 1) << c.name;
    }
    EXPECT_EQ(log.Count("[Main.OnClickRetryLevelButton]"), static_cast<int>(cases.size()));
}

TEST_F(GamePlay, ARetryWhileAttackingRebuildsTheDamagedLevelAsDesigned) {
    UseLevels({"Level01", "Level01b"});
    const Design design = DesignOf(level01);
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(PlayIntoAttackingWithAScore());
    // Held until the first bullets have taken hit points off the enemy.
    script->SetPointer(true, Vector2(540.0f, 960.0f));
    ASSERT_GT(
        TickUntil([&] { return Enemy()->CurrentNumber() < design.enemyHitPoints; }, Ticks(5.0f)),
        0);
    script->SetPointer(false, Vector2(540.0f, 960.0f));
    Tick();
    ASSERT_EQ(State(), GameState::Playing);
    ASSERT_FALSE(Enemy()->IsDead());
    Ref<Level> damaged(Current());

    TapRetry();
    ASSERT_GT(TickUntil([this] { return State() == GameState::Loading; }, 5), 0);
    EXPECT_EQ(damaged.Get(), nullptr);
    EXPECT_EQ(Loads(log), 2);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    EXPECT_EQ(Current()->Name(), "Level01");
    ExpectAsDesigned(design);
    // No bullet of the old level is left flying.
    EXPECT_TRUE(scene->FindObjectsOfType<Game::NumberBullet>(true).empty());
}

TEST_F(GamePlay, RetryPressesWhileAResultShowsChangeNothing) {
    // The shipped level with an enemy that the first bullet of any score kills, so that the
    // run can be cleared without a long collecting bot.
    UseLevels({"Level01", "Level01b"}, [](json& level) {
        for (json& child : level["children"]) {
            if (child["name"] == "Enemy") {
                child["overrides"]["EnemyNumber"]["components"][0]["_currentNumber"] = 1;
            }
        }
    });
    const auto pressDuring = [this](const LogCapture& log, GameState result, float keepDuration) {
        const int loads = Loads(log);
        Ref<Level> shown(Current());
        // Pressed through both paths, early and late in the result's time: the hidden button
        // takes no tap, and a click that reaches the manager directly is ignored.
        EXPECT_FALSE(ui->RetryButton()->GetGameObject().ActiveSelf());
        TapRetry(1, 0);
        ui->OnClickRetryButton();
        Tick(Ticks(keepDuration) - 10);
        TapRetry(1, 0);
        EXPECT_FALSE(ui->RetryButton()->GetGameObject().ActiveSelf());
        EXPECT_EQ(State(), result);
        EXPECT_EQ(Loads(log), loads);
        EXPECT_EQ(shown.Get(), Current());
        ASSERT_GT(TickUntil([&] { return State() != result; }, 20), 0);
        // The result ran its normal course: one rebuild, at the end of its time.
        EXPECT_EQ(State(), GameState::Loading);
        EXPECT_EQ(Loads(log), loads + 1);
        EXPECT_EQ(shown.Get(), nullptr);
        EXPECT_TRUE(ui->RetryButton()->GetGameObject().ActiveSelf()) << "back for the new level";
    };
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(PlayIntoAttackingWithAScore());
    script->SetPointer(true, Vector2(540.0f, 960.0f));
    const int cleared = TickUntil([this] { return State() == GameState::Completed; }, Ticks(5.0f));
    ASSERT_GT(cleared, 0);
    const int completedAt = ticks;
    script->SetPointer(false, Vector2(540.0f, 960.0f));
    Tick();
    pressDuring(log, GameState::Completed, ui->KeepCompletedLevelDuration());
    EXPECT_EQ(ticks - completedAt, Ticks(ui->KeepCompletedLevelDuration()) + 1);
    EXPECT_EQ(manager->CurrentLevelIndex(), 1) << "a clear moves on, a retry would not";
    EXPECT_EQ(Current()->Name(), "Level01b");
    ExpectAsDesigned(DesignOf(written["Level01b"]));

    // The next level is left alone until the enemy walks in.
    ASSERT_GT(TickUntil([this] { return State() == GameState::Failed; }, AttackingLimit() + 1000),
              0);
    const int failedAt = ticks;
    pressDuring(log, GameState::Failed, ui->KeepFailedLevelDuration());
    EXPECT_EQ(ticks - failedAt, Ticks(ui->KeepFailedLevelDuration()) + 1);
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(log.Count("[Main.OnClickRetryLevelButton]"), 0);
}

TEST_F(GamePlay, ADragTowardTheEdgeStopsAtTheLevelsFieldAndALevelWithoutOneLetsTheHoleGo) {
    struct Case {
        const char* name;
        json min;
        json max;
        float endX;  // after 3 s of drag to the right at 3 units a second
    };
    const std::vector<Case> cases = {
        {"Field", json::array({-4, -3}), json::array({4, 20}), 4.0f},
        {"NoField", nullptr, nullptr, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevels({c.name}, [&c](json& level) {
            json& root = level["components"][0];
            root.erase("_fieldMin");
            root.erase("_fieldMax");
            if (!c.min.is_null()) {
                root["_fieldMin"] = c.min;
                root["_fieldMax"] = c.max;
            }
        });
        Play();
        script->Press(540, 960).MoveTo(900, 960);
        Tick(Ticks(3.0f) + 1);
        EXPECT_NEAR(Player()->WorldPosition().x, c.endX, 0.1f);
        script->Release();
        Tick(2);
        scene.reset();
    }
}

TEST_F(GamePlay, ManyLoadsLeaveOneLevelAndTheObjectsOfOne) {
    UseLevels({"Level01", "Level01b", "Level01c"});
    LogCapture log;
    Play();
    Tick();
    const size_t objects = scene->ObjectCount();
    const size_t components = scene->ComponentCount();
    const int bodies = PhysicsWorld::Of(*scene).CollisionObjectCount();
    const size_t sequences = scene->Sequences().RunningCount();
    // Two builds within one frame still leave one level.
    ASSERT_TRUE(manager->LoadLevel());
    ASSERT_TRUE(manager->LoadLevel());
    EXPECT_EQ(LevelRoot().ChildCount(), 1);
    // Alternately a retry of the level and a move to the next one, each through Main.
    for (int load = 1; load <= 50; ++load) {
        if (load % 2 == 0) {
            main->OnClickNextLevelButton();
        } else {
            ui->OnClickRetryButton();
        }
        ASSERT_GT(TickUntil([this] { return State() == GameState::Loading; }, 3), 0) << load;
        ASSERT_GT(TickUntil([this] { return State() == GameState::Playing; }, 3), 0) << load;
        Tick();
        ASSERT_EQ(LevelRoot().ChildCount(), 1) << load;
    }
    EXPECT_EQ(Loads(log), 1 + 2 + 50);
    EXPECT_EQ(manager->CurrentLevelIndex(), 25 % 3);
    EXPECT_EQ(scene->ObjectCount(), objects);
    EXPECT_EQ(scene->ComponentCount(), components);
    EXPECT_EQ(PhysicsWorld::Of(*scene).CollisionObjectCount(), bodies);
    EXPECT_EQ(scene->Sequences().RunningCount(), sequences);
}

TEST_F(GamePlay, SwallowedBlocksScoreTheirNumbersAndTheFirstLevelUpGrowsTheHoleAsSet) {
    UseLevels({"Level01"});
    const Design design = DesignOf(level01);
    const auto player = Settings<Game::PlayerSettings>("PlayerSettings");
    const auto hole = Settings<Hole::HoleSettings>("HoleSettings");
    const int needed = player->GetNeedsGrowthPoint(1);
    int reachable = 0;
    for (const DesignedBlock& block : design.blocks) {
        reachable += std::max(block.number, 0);
    }
    ASSERT_GE(reachable, needed) << "the level cannot reach the first level-up";
    LogCapture log;
    Play();
    while (Player()->CurrentScore() < needed) {
        ASSERT_FALSE(Attacking()) << "the collecting phase ran out at score "
                                  << Player()->CurrentScore();
        ASSERT_TRUE(SwallowNearestBlock())
            << "a block never fell, score " << Player()->CurrentScore();
        EXPECT_EQ(Player()->CurrentScore(), SwallowedTotal(design));
        if (Player()->CurrentScore() < needed) {
            EXPECT_EQ(Player()->CurrentLevel(), 1);
            EXPECT_FALSE(log.Contains("[PlayerController.LevelUp]"));
        }
    }
    const int score = Player()->CurrentScore();
    EXPECT_EQ(log.Count("[PlayerController.SweepNumber] num: "),
              static_cast<int>(design.blocks.size() - Blocks().size()));
    EXPECT_EQ(scene->Find("UI/Score/Text")->GetComponent<Text>()->GetText(), std::to_string(score));
    int level = 1;
    while (score >= player->GetNeedsGrowthPoint(level) && level < 100) {
        EXPECT_EQ(log.Count("[PlayerController.LevelUp] level up: " + std::to_string(level) +
                            " -> " + std::to_string(level + 1)),
                  1);
        ++level;
    }
    EXPECT_EQ(Player()->CurrentLevel(), level);
    EXPECT_EQ(log.Count("[PlayerController.LevelUp]"), level - 1);
    // The hole grows to the size its settings give the reached level.
    EXPECT_FLOAT_EQ(Player()->CurrentHoleScale(), hole->GetTargetScale(level));
    EXPECT_GT(hole->GetTargetScale(level), hole->GetTargetScale(1));
    Tick(Ticks(hole->ScaleAnimationDuration()) + 2);
    EXPECT_NEAR(Player()->HoleControllerOf()->MoveAnchor()->Find("RootAnchor")->LocalScale().x,
                hole->GetTargetScale(level), 1e-4f);
}

TEST_F(GamePlay, TheKilledEnemyFallsApartAsARagdollAndTheClearComesOnTheSameTick) {
    // The same run twice: with the shipped robot body, and with an enemy that has no body (as
    // the enemy stood before it had one). The body is looks only, so kill and clear coincide.
    struct Run {
        int killedAt = -1;
        int clearedAt = -1;
    };
    const auto play = [this](bool withBody) {
        Run run;
        // Each run starts as a fresh process does (seed, clocks, layers), from a fresh saved
        // record, on the first level.
        ProcessState::Reset();
        Random::Seed(12345);
        Log::SetConsoleEnabled(false);
        RegisterAllComponents();
        AssetDatabase::SetRoot(assets.Path());
        testsupport::TempDir record;
        testsupport::OpenStoreIn(record);
        script = std::make_shared<ScriptedInputSource>();
        script->SetScreenSize(1080, 1920);
        Input::SetSource(script);
        Screen::SetSize(1080, 1920);
        UseLevels({"Level01", "Level01b"}, [](json& level) {
            for (json& child : level["children"]) {
                if (child["name"] == "Enemy") {
                    child["overrides"]["EnemyNumber"]["components"][0]["_currentNumber"] = 1;
                }
            }
        });
        if (!withBody) {
            std::ifstream file(assets.Path() / "Prefabs/Enemy.json");
            json enemy = json::parse(file);
            json& components = enemy["components"];
            components.erase(
                std::remove_if(components.begin(), components.end(),
                               [](const json& c) { return c["type"] == "EnemyRagdoll"; }),
                components.end());
            for (json& child : enemy["children"][0]["children"]) {
                if (child["name"] == "Body") {
                    json& parts = child["children"];
                    parts.erase(std::remove_if(parts.begin(), parts.end(),
                                               [](const json& p) { return p["name"] == "Robot"; }),
                                parts.end());
                }
            }
            assets.Write("Prefabs/Enemy.json", enemy.dump(1));
            AssetDatabase::ClearCache();
        }
        ticks = 0;
        PlayIntoAttackingWithAScore();
        if (HasFatalFailure()) {
            return run;
        }
        script->SetPointer(true, Vector2(540.0f, 960.0f));
        if (TickUntil([this] { return Enemy()->IsDead(); }, Ticks(5.0f)) < 0) {
            ADD_FAILURE() << "the enemy never died";
            return run;
        }
        run.killedAt = ticks;
        auto* ragdoll = Enemy()->GetComponent<Game::EnemyRagdoll>();
        EXPECT_EQ(ragdoll != nullptr, withBody);
        std::vector<Ref<Rigidbody>> bones;
        Vector3 hipsAtDeath(0.0f);
        if (ragdoll != nullptr) {
            EXPECT_TRUE(ragdoll->HasFallen());
            Utilities::RagdollController* controller = ragdoll->Ragdoll();
            if (controller == nullptr) {
                ADD_FAILURE() << "the enemy has no ragdoll";
                return run;
            }
            EXPECT_FALSE(controller->GetAnimator()->Enabled()) << "the walk stops";
            int loose = 0;
            for (const auto& body : controller->Bodies()) {
                EXPECT_FALSE(body->IsKinematic()) << body->GetGameObject().Name();
                EXPECT_EQ(body->GetGameObject().Layer(),
                          Layers::NameToLayer(Game::EnemyRagdoll::LAYER_NAME));
                if (auto* joint = body->GetComponent<ConfigurableJoint>()) {
                    loose += joint->Enabled() ? 0 : 1;
                }
                bones.emplace_back(body.Get());
            }
            EXPECT_EQ(bones.size(), 4u) << "the body (hips, torso and legs), the head, the arms";
            EXPECT_EQ(loose, 3) << "head and arms let go";
            hipsAtDeath = controller->RootBody()->Position();
            // They fall in a world of their own beside the ground's twin, so the scene's world
            // steps its bodies in the order it would without them.
            const std::vector<PhysicsWorld*> separate = PhysicsWorld::Of(*scene).SeparateWorlds();
            EXPECT_EQ(separate.size(), 1u);
            if (!separate.empty()) {
                EXPECT_EQ(separate.front()->CollisionObjectCount(), 5) << "four pieces, a ground";
            }
        }
        run.clearedAt =
            TickUntil([this] { return State() == GameState::Completed; }, Ticks(5.0f)) > 0 ? ticks
                                                                                           : -1;
        script->SetPointer(false, Vector2(540.0f, 960.0f));
        if (withBody) {
            // Thrown by the shot (bullets fly from the hole toward the enemy), it comes to rest
            // on the ground in pieces before the debris' life runs out (the result shows for
            // longer): nothing sinks through it or flies off.
            if (ragdoll == nullptr) {
                return run;
            }
            TickUntil([ragdoll] { return ragdoll->HasSettled(); },
                      Ticks(ragdoll->DebrisLife()) + 1);
            if (bones.empty() || bones.front().Get() == nullptr) {
                ADD_FAILURE() << "the body stays while the result shows";
                return run;
            }
            const Vector3 hips = bones.front()->Position();
            const Vector3 shot = hipsAtDeath - Player()->WorldPosition();
            EXPECT_GT(glm::dot(Vector2(hips.x - hipsAtDeath.x, hips.z - hipsAtDeath.z),
                               glm::normalize(Vector2(shot.x, shot.z))),
                      0.5f);
            for (const Ref<Rigidbody>& bone : bones) {
                EXPECT_GT(bone->Position().y, -0.1f) << bone->GetGameObject().Name();
                EXPECT_LT(glm::length(bone->Position() - hipsAtDeath), 12.0f)
                    << bone->GetGameObject().Name();
            }
            // They lie where they came to rest, out of the physics world.
            EXPECT_TRUE(ragdoll->HasSettled());
            EXPECT_LT(ragdoll->SettledAfter(), ragdoll->DebrisLife());
            EXPECT_NE(State(), GameState::Loading) << "the result still shows";
            std::vector<Vector3> lying;
            for (const Ref<Rigidbody>& bone : bones) {
                EXPECT_FALSE(bone->Enabled()) << bone->GetGameObject().Name();
                lying.push_back(bone->GetTransform().Position());
            }
            Tick(10);
            for (size_t i = 0; i < bones.size(); ++i) {
                EXPECT_EQ(bones[i]->GetTransform().Position(), lying[i]);
            }
            // The level goes when its result has shown, and the ragdoll with it.
            EXPECT_GT(TickUntil([this] { return State() == GameState::Loading; },
                                Ticks(ui->KeepCompletedLevelDuration()) + 5),
                      0);
            for (const Ref<Rigidbody>& bone : bones) {
                EXPECT_EQ(bone.Get(), nullptr);
            }
        }
        scene.reset();
        return run;
    };
    const Run body = play(true);
    const Run bodyless = play(false);
    ASSERT_GT(body.killedAt, 0);
    ASSERT_GT(body.clearedAt, 0);
    EXPECT_EQ(body.killedAt, bodyless.killedAt);
    EXPECT_EQ(body.clearedAt, bodyless.clearedAt);
}

}  // namespace
