#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/bot/BlockChoice.h"
#include "game/bot/BotStrength.h"
#include "game/bot/TrackedBlocks.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"

class LevelBase;
class Level;
class LevelManager;
class Main;

namespace Game {

// Plays the game through the same input a player gives: before the frame's input is read it
// puts a finger on the scripted source. While a level's collecting phase runs it drags toward
// the block worth most for its distance that fits the hole now; in the attacking phase it holds
// the finger down to fire; between levels it lets go. Added to the scene ahead of the input
// polling, so what it sets is what this frame's poll reads. It keeps no clock of its own and
// draws no random numbers, so a run repeats exactly.
class BotPlayer final : public platform::SceneSystem {
  public:
    BotPlayer(platform::Scene& scene, std::shared_ptr<platform::ScriptedInputSource> input,
              BotStrength strength);

    void BeginFrame() override;

    // The target of the last frame, -1 for none: an index into LastBlocks.
    int LastTarget() const { return lastTarget_; }
    const std::vector<BotBlock>& LastBlocks() const { return blocks_; }

  private:
    void Collect(Main& main, Level& level);
    void Release();
    // Down at the press point: the steering sees no drag, so the hole stands.
    void HoldStill();
    void Drag(Main& main, const platform::Vector2& drag);
    void GatherBlocks(const Level& level);
    // What the weak bot still wants of its share of the level: a third of what the level's
    // blocks are worth when it first sees them.
    std::int32_t WeakShareLeft(Level& level, std::int32_t score);
    platform::Vector2 PressPoint() const;

    platform::Scene& scene_;
    std::shared_ptr<platform::ScriptedInputSource> input_;
    BotStrength strength_;
    platform::Ref<Main> main_;
    platform::Ref<LevelManager> levelManager_;
    TrackedBlocks tracked_;
    std::vector<BotBlock> blocks_;
    // What the blocks on their way down will add once they reach the scoring volume.
    std::int32_t falling_ = 0;
    int lastTarget_ = -1;
    platform::Ref<LevelBase> quotaLevel_;
    std::int32_t quota_ = 0;
};

}  // namespace Game
