#pragma once
// The game as `sinkhole --headless` plays it (app/GameRunner.cpp builds the same systems in the
// same order and loads the same main scene), started on one level with a fresh saved record,
// with a probe that times every fixed tick from inside the frame.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"

namespace bench {

// Who plays while the frames run.
enum class Player {
    Nobody,  // no finger on the screen: the hole stands at its start
    Finger,  // a finger pressed at the screen's centre circles round it: the hole drives circles
    Bot,     // the game's own bot, as `--bot` plays
};

struct GameSetup {
    std::filesystem::path assets;          // the asset root
    std::string level = "Levels/Level09";  // the entry of the level list to start on
    Player player = Player::Nobody;
    std::uint64_t seed = 1;
};

// The cost of the measured frames, added up over them; every part is timed in the same frames.
struct TickTotals {
    int frames = 0;
    int fixedSteps = 0;
    double frameSeconds = 0.0;    // whole headless frames
    double tickSeconds = 0.0;     // their fixed steps: starts, FixedUpdate, the systems' FixedStep
    double physicsSeconds = 0.0;  // the physics world's FixedStep inside those
    double bulletSeconds = 0.0;   // Bullet's stepSimulation inside that
    double awakeBodies = 0.0;     // awake dynamic bodies after each frame
    int blocksLeft = 0;           // blocks under the level's obstacle root after the last frame

    // A later window's totals added to these (its blocks left are the latest).
    TickTotals& operator+=(const TickTotals& later) {
        frames += later.frames;
        fixedSteps += later.fixedSteps;
        frameSeconds += later.frameSeconds;
        tickSeconds += later.tickSeconds;
        physicsSeconds += later.physicsSeconds;
        bulletSeconds += later.bulletSeconds;
        awakeBodies += later.awakeBodies;
        blocksLeft = later.blocksLeft;
        return *this;
    }

    // Means per fixed step, in microseconds; awake bodies per frame.
    double FrameMicros() const { return PerStep(frameSeconds); }
    double TickMicros() const { return PerStep(tickSeconds); }
    double PhysicsMicros() const { return PerStep(physicsSeconds); }
    double BulletMicros() const { return PerStep(bulletSeconds); }
    // Everything in the fixed tick that is not Bullet's own step: the components' FixedUpdate,
    // the physics world's work around Bullet, and the callbacks it delivers.
    double EngineMicros() const { return PerStep(tickSeconds - bulletSeconds); }
    double Awake() const { return frames > 0 ? awakeBodies / frames : 0.0; }

  private:
    double PerStep(double seconds) const {
        return fixedSteps > 0 ? seconds * 1e6 / fixedSteps : 0.0;
    }
};

class TickProbe;

class HeadlessGame {
  public:
    explicit HeadlessGame(const GameSetup& setup);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Frames played untimed: through loading, until the blocks have settled.
    void Play(int frames);
    // Frames played and timed.
    TickTotals Measure(int frames);

    std::string LevelName() const { return level_; }
    // The scene the game plays in, for a benchmark that adds its own objects.
    platform::Scene& GameScene() { return *scene_; }
    size_t ObjectCount() const { return scene_->ObjectCount(); }
    int BlocksLeft() const;

  private:
    void Frame();
    int AwakeBodies();

    platform::LogLevel logLevel_;
    std::string level_;
    Player player_;
    std::filesystem::path dataDir_;
    std::shared_ptr<platform::ScriptedInputSource> input_;
    std::unique_ptr<platform::Scene> scene_;
    TickProbe* probe_ = nullptr;
    bool had2DWorld_ = false;
    int frame_ = 0;
};

}  // namespace bench
