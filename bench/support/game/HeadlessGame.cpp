#include "bench/support/game/HeadlessGame.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/ComponentTypes.h"
#include "app/GameScene.h"
#include "bench/support/AwakeBodies.h"
#include "game/flow/Level.h"
#include "game/flow/LevelList.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataModel.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using namespace platform;
using Clock = std::chrono::steady_clock;

namespace bench {

namespace {
// The finger turns round the press point by this much a frame (half a radian a second), a fifth
// of the screen's width away from it, starting to the right and turning up the screen. The hole
// drives the way the finger points at 3 units a second, so it circles six units round a point
// six units up the field from its start, through Level09's blocks.
constexpr float kFingerTurnPerFrame = 0.01f;
constexpr float kFingerReach = 0.2f;

int LevelIndexOf(const std::string& level) {
    auto list = AssetDatabase::LoadSettings<LevelList>("Settings/LevelList");
    for (size_t i = 0; list && i < list->Levels.size(); ++i) {
        if ("Levels/" + list->Levels[i].Name() == level) {
            return static_cast<int>(i);
        }
    }
    std::fprintf(stderr, "bench: %s is not in the level list; starting on the first level\n",
                 level.c_str());
    return 0;
}
}  // namespace

// Added as the last system once the level is playing, so its BeginFrame runs just before the
// frame's fixed steps and its FixedStep just after the physics worlds'. Each fixed step is timed
// from the previous mark, and the physics world's own timings of that step are read beside it.
class TickProbe final : public SceneSystem {
  public:
    explicit TickProbe(PhysicsWorld& physics) : physics_(physics) {}
    void BeginFrame() override { mark_ = Clock::now(); }
    void FixedStep() override {
        const Clock::time_point now = Clock::now();
        totals.tickSeconds += std::chrono::duration<double>(now - mark_).count();
        mark_ = now;
        const PhysicsWorld::StepTimings& step = physics_.LastStepTimings();
        totals.physicsSeconds += step.stepSeconds;
        totals.bulletSeconds += step.bulletSeconds;
        ++totals.fixedSteps;
    }

    TickTotals totals;

  private:
    PhysicsWorld& physics_;
    Clock::time_point mark_;
};

HeadlessGame::HeadlessGame(const GameSetup& setup)
    : logLevel_(Log::MinimumLevel()),
      level_(setup.level),
      player_(setup.player),
      dataDir_(fs::temp_directory_path() /
               ("sinkhole-bench-" + std::to_string(getpid()) + "-data")) {
    // The game's info lines would be timed as part of the tick; a bench run keeps warnings.
    Log::SetMinimumLevel(LogLevel::Warning);
    Random::Seed(setup.seed);
    Time::Reset();
    Application::Reset();
    AssetDatabase::SetRoot(setup.assets);
    fs::remove_all(dataDir_);
    std::string error;
    KeyValueStore::SetCurrent(KeyValueStore::Open(dataDir_.string(), &error));
    RegisterAllComponents();
    auto record = std::make_shared<SaveDataModel>();
    record->LevelIndex = LevelIndexOf(setup.level);
    SaveData<SaveDataModel>(record).Save();

    Input::Reset();
    Input::SetScreenSize(Screen::Width(), Screen::Height());
    input_ = std::make_shared<ScriptedInputSource>();
    Input::SetSource(input_);
    scene_ = std::make_unique<Scene>();
    const auto bot = player_ == Player::Bot ? std::optional(Game::BotStrength::Full) : std::nullopt;
    if (!LoadGameScene(*scene_, bot, input_, &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
    }
    scene_->SetRenderStageEnabled(false);
}

HeadlessGame::~HeadlessGame() {
    scene_.reset();
    Input::SetSource(nullptr);
    Input::Reset();
    KeyValueStore::SetCurrent(nullptr);
    Physics::ResetLayerCollisionMatrix();
    fs::remove_all(dataDir_);
    Log::SetMinimumLevel(logLevel_);
}

void HeadlessGame::Frame() {
    if (player_ == Player::Finger) {
        const Vector2 centre(static_cast<float>(Input::ScreenWidth()) / 2.0f,
                             static_cast<float>(Input::ScreenHeight()) / 2.0f);
        const float reach = kFingerReach * static_cast<float>(Input::ScreenWidth());
        const float a = static_cast<float>(frame_) * kFingerTurnPerFrame;
        // Pressed at the centre on the first frame, then dragged round it.
        input_->SetPointer(
            true, frame_ == 0 ? centre : centre + reach * Vector2(std::cos(a), std::sin(a)));
    }
    ++frame_;
    scene_->RunFrame(Time::FixedDeltaTime());
}

void HeadlessGame::Play(int frames) {
    for (int i = 0; i < frames; ++i) {
        Frame();
    }
}

TickTotals HeadlessGame::Measure(int frames) {
    if (probe_ == nullptr) {
        // The level is built by now, and with it the physics worlds, so their steps run before
        // the probe's.
        had2DWorld_ = scene_->GetSystem<PhysicsWorld2D>() != nullptr;
        probe_ = scene_->AddSystem<TickProbe>(PhysicsWorld::Of(*scene_));
    }
    probe_->totals = TickTotals{};
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        Frame();
        probe_->totals.frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        probe_->totals.awakeBodies += AwakeBodies();
        ++probe_->totals.frames;
    }
    probe_->totals.blocksLeft = BlocksLeft();
    if (!had2DWorld_ && scene_->GetSystem<PhysicsWorld2D>() != nullptr) {
        std::fprintf(stderr,
                     "bench: the 2D physics world came after the probe; its steps are "
                     "not in the tick\n");
    }
    return probe_->totals;
}

int HeadlessGame::AwakeBodies() {
    return bench::AwakeBodies(PhysicsWorld::Of(*scene_).Bullet());
}

int HeadlessGame::BlocksLeft() const {
    const Level* level = scene_->FindObjectOfType<Level>();
    const GameObject* root = level != nullptr ? level->ObstaclesRoot() : nullptr;
    return root != nullptr ? static_cast<int>(root->GetTransform().Children().size()) : 0;
}

}  // namespace bench
