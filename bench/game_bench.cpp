// The whole fixed tick of the largest shipped level (every component's FixedUpdate and the
// physics step) against the physics step alone inside those same ticks, while a finger drags the
// hole round; the whole headless frame is printed for reference.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ComponentTypes.h"
#include "bench/Ratios.h"
#include "game/flow/LevelList.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataModel.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetPolling.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kStep = 0.02f;
// Ticks before measuring: through loading into the collecting phase, with the hole moving.
constexpr int kWarmUpTicks = 100;
// Fewer than the collecting phase's 1,500 ticks, so every measured tick is one of play.
constexpr int kMeasuredTicks = 1000;
constexpr float kScreen = 1000.0f;

// Time marks inside a frame: the first system's BeginFrame opens the fixed tick, one system
// before the physics world marks the end of the components' FixedUpdate, one after it ends the
// physics step (the systems after it do nothing in the fixed step).
struct Marks {
    Clock::time_point frameStart;
    Clock::time_point stepStart;
    double fixedSeconds = 0.0;    // components' FixedUpdate and the physics step
    double physicsSeconds = 0.0;  // the physics step alone
};

struct FrameStartProbe final : SceneSystem {
    explicit FrameStartProbe(Marks& marks) : marks_(marks) {}
    void BeginFrame() override { marks_.frameStart = Clock::now(); }
    Marks& marks_;
};

struct StepStartProbe final : SceneSystem {
    explicit StepStartProbe(Marks& marks) : marks_(marks) {}
    void FixedStep() override { marks_.stepStart = Clock::now(); }
    Marks& marks_;
};

struct StepEndProbe final : SceneSystem {
    explicit StepEndProbe(Marks& marks) : marks_(marks) {}
    void FixedStep() override {
        const Clock::time_point now = Clock::now();
        marks_.physicsSeconds += std::chrono::duration<double>(now - marks_.stepStart).count();
        marks_.fixedSeconds += std::chrono::duration<double>(now - marks_.frameStart).count();
    }
    Marks& marks_;
};

// The level of the list whose built tree has the most objects.
int LargestLevelIndex(std::string& name, size_t& objects) {
    auto list = AssetDatabase::LoadSettings<LevelList>("Settings/LevelList");
    int best = 0;
    objects = 0;
    for (size_t i = 0; list && i < list->Levels.size(); ++i) {
        Scene probe;
        GameObject* built = Templates::Instantiate(probe, list->Levels[i].path, nullptr);
        if (built != nullptr && probe.ObjectCount() > objects) {
            objects = probe.ObjectCount();
            best = static_cast<int>(i);
            name = list->Levels[i].path;
        }
    }
    return best;
}

// The main scene set up as a headless run, the saved record pointing at the largest level, and
// a finger that drags the hole round in circles so it swallows, re-meshes and grows.
struct GameScene {
    GameScene() {
        Time::Reset();
        Random::Seed(1);
        Application::Reset();
        fs::remove_all(dataDir);
        std::string error;
        KeyValueStore::SetCurrent(KeyValueStore::Open(dataDir.string(), &error));
        size_t objects = 0;
        std::string name;
        auto model = std::make_shared<SaveDataModel>();
        model->LevelIndex = LargestLevelIndex(name, objects);
        SaveData<SaveDataModel>(model).Save();
        Input::Reset();
        finger = std::make_shared<ScriptedInputSource>();
        finger->SetScreenSize(static_cast<int>(kScreen), static_cast<int>(kScreen));
        Input::SetSource(finger);
        scene = std::make_unique<Scene>();
        // The systems of a headless run (app/GameRunner.cpp), with the probes around physics.
        scene->AddSystem<FrameStartProbe>(marks);
        scene->AddSystem<InputPolling>();
        scene->AddSystem<AssetPolling>();
        scene->AddSystem<RenderSystem>(*scene);
        scene->AddSystem<StepStartProbe>(marks);
        scene->AddSystem<PhysicsWorld>(*scene);
        scene->AddSystem<StepEndProbe>(marks);
        scene->SetRenderStageEnabled(false);  // as a headless run
        if (!Templates::LoadScene(*scene, "Scenes/Main", &error)) {
            Log::Error("[game_bench] " + error);
        }
        levelName = name;
        levelObjects = objects;
        finger->SetPointer(true, {kScreen / 2, kScreen / 2});
        Tick();
        for (int i = 0; i < kWarmUpTicks; ++i) {
            Tick();
        }
        marks = Marks{};
    }
    ~GameScene() {
        scene.reset();
        Input::Reset();
        KeyValueStore::SetCurrent(nullptr);
        Physics::ResetLayerCollisionMatrix();
        fs::remove_all(dataDir);
    }
    void Tick() {
        const float a = static_cast<float>(tick++) * 0.02f;
        finger->SetPointer(
            true, {kScreen / 2 + 200.0f * std::cos(a), kScreen / 2 + 200.0f * std::sin(a)});
        scene->RunFrame(kStep * 1.0001f);
    }

    fs::path dataDir = fs::temp_directory_path() / "sinkhole-game-bench";
    std::shared_ptr<ScriptedInputSource> finger;
    std::unique_ptr<Scene> scene;
    Marks marks;
    std::string levelName;
    size_t levelObjects = 0;
    int tick = 0;
};

void Label(benchmark::State& state, const GameScene& game) {
    state.SetLabel(game.levelName + ", " + std::to_string(game.levelObjects) + " objects");
    state.counters["live_objects"] = static_cast<double>(game.scene->ObjectCount());
}

// Each tick timed by the part of it named.
template <class Part>
void RunTicks(benchmark::State& state, Part part) {
    LogCapture quiet;
    GameScene game;
    for (auto _ : state) {
        const Marks before = game.marks;
        const Clock::time_point start = Clock::now();
        game.Tick();
        state.SetIterationTime(part(before, game.marks, Clock::now() - start));
    }
    Label(state, game);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_FixedTick(benchmark::State& state) {
    RunTicks(state, [](const Marks& before, const Marks& after, Clock::duration) {
        return after.fixedSeconds - before.fixedSeconds;
    });
}

void BM_PhysicsStepInTick(benchmark::State& state) {
    RunTicks(state, [](const Marks& before, const Marks& after, Clock::duration) {
        return after.physicsSeconds - before.physicsSeconds;
    });
}

// The frame around the tick as well (Update and LateUpdate; a headless run draws nothing), for
// reference.
void BM_WholeHeadlessFrame(benchmark::State& state) {
    RunTicks(state,
             [](const Marks&, const Marks&, Clock::duration frame) { return Seconds(frame); });
}

}  // namespace

BENCHMARK(BM_FixedTick)->Iterations(kMeasuredTicks)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_PhysicsStepInTick)->Iterations(kMeasuredTicks)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_WholeHeadlessFrame)->Iterations(kMeasuredTicks)->Repetitions(5)->UseManualTime();

int main(int argc, char** argv) {
    RegisterAllComponents();
    AssetDatabase::SetRoot(fs::path(SINKHOLE_SOURCE_DIR) / "assets");
    return bench::RunWithRatios(
        argc, argv,
        {{"fixed tick / physics step, largest level", "BM_FixedTick", "BM_PhysicsStepInTick", 1.5},
         {"headless frame / physics step, largest level", "BM_WholeHeadlessFrame",
          "BM_PhysicsStepInTick", 0.0}});
}
