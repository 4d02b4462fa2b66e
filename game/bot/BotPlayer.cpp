#include "game/bot/BotPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/bot/DragSteering.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/numbers/NumberSetter.h"
#include "game/phases/PhaseManager.h"
#include "game/player/BlockFit.h"
#include "game/player/PlayerController.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace Game {

namespace {

// Closer than this the hole counts as on its target and stands, rather than overshooting back
// and forth a step each tick.
constexpr float kArrivedDistance = 0.05f;
// A block this far below the ground has dropped through the opening and is as good as scored.
constexpr float kFallenDepth = 0.2f;
// The weak bot stops collecting at this share of what the level's blocks are worth.
constexpr float kWeakShare = 1.0f / 3.0f;
// It also hesitates: of every cycle of play it drags for the first part and stands for the rest.
constexpr float kWeakCycleSeconds = 3.0f;
constexpr float kWeakMovingSeconds = 1.0f;

float HalfDiagonal(const NumberSetter& block) {
    const platform::BoxCollider* box = block.BoxCollider();
    if (box == nullptr) {
        box = block.GetGameObject().GetComponent<platform::BoxCollider>();
    }
    return box != nullptr ? Hole::FootprintHalfDiagonal(*box) : 0.0f;
}

}  // namespace

BotPlayer::BotPlayer(platform::Scene& scene, std::shared_ptr<platform::ScriptedInputSource> input,
                     BotStrength strength)
    : scene_(scene), input_(std::move(input)), strength_(strength) {}

void BotPlayer::BeginFrame() {
    lastTarget_ = -1;
    if (!main_) {
        main_ = scene_.FindObjectOfType<Main>();
    }
    if (!levelManager_) {
        levelManager_ = scene_.FindObjectOfType<LevelManager>();
    }
    Main* main = main_.Get();
    const LevelManager* manager = levelManager_.Get();
    Level* level = manager != nullptr ? dynamic_cast<Level*>(manager->CurrentLevel()) : nullptr;
    const GameStateMachine* states = main != nullptr ? main->GameStateMachineOf() : nullptr;
    if (level == nullptr || states == nullptr || states->CurrentState() != GameState::Playing) {
        Release();
        return;
    }
    const PhaseManager* phases = level->PhaseManagerOf();
    const PhaseController* phase = phases != nullptr ? phases->CurrentPhaseController() : nullptr;
    if (phase == nullptr || phases->IsAllEnd()) {
        Release();
        return;
    }
    if (phase->Type() == PhaseType::Attacking) {
        HoldStill();
        return;
    }
    Collect(*main, *level);
}

void BotPlayer::Collect(Main& main, Level& level) {
    const PlayerController* player = level.PlayerControllerOf();
    const Hole::HoleController* hole = player != nullptr ? player->HoleControllerOf() : nullptr;
    if (hole == nullptr) {
        Release();
        return;
    }
    GatherBlocks(level);
    if (strength_ == BotStrength::Weak) {
        // It goes after no more than its share, counting what is already on its way down.
        const std::int32_t left = WeakShareLeft(level, player->CurrentScore() + falling_);
        if (left <= 0) {
            // Its share is in: it stops playing the phase, like a player who looks away.
            Release();
            return;
        }
        if (std::fmod(platform::Time::FixedTime(), kWeakCycleSeconds) >= kWeakMovingSeconds) {
            HoldStill();
            return;
        }
        for (BotBlock& block : blocks_) {
            // Past its share: left alone and steered round, as a dangerous block is.
            if (block.number > left) {
                block.danger = true;
            }
        }
    }
    const platform::Vector3 at = hole->WorldPosition();
    const BotHole view{platform::Vector2(at.x, at.z), hole->OpeningRadius()};
    lastTarget_ = ChooseBlock(view, blocks_);
    if (lastTarget_ < 0) {
        Release();
        return;
    }
    const platform::Vector2 way =
        blocks_[static_cast<size_t>(lastTarget_)].position - view.position;
    if (glm::length(way) < kArrivedDistance) {
        HoldStill();
        return;
    }
    const platform::Vector2 screen(static_cast<float>(platform::Input::ScreenWidth()),
                                   static_cast<float>(platform::Input::ScreenHeight()));
    // Well past the threshold, and well inside the screen from its centre.
    const float length = std::min(
        std::max(3.0f * player->RecognizedInputThreshold(), 0.1f * std::min(screen.x, screen.y)),
        0.4f * std::min(screen.x, screen.y));
    Drag(main, DragFor(way, player->MoveSpeed(), screen, length));
}

void BotPlayer::GatherBlocks(const Level& level) {
    blocks_.clear();
    falling_ = 0;
    const platform::GameObject* root = level.ObstaclesRoot();
    if (root == nullptr) {
        return;
    }
    for (const NumberSetter* block : tracked_.Under(*root)) {
        const platform::Vector3 p = block->GetTransform().Position();
        if (p.y < -kFallenDepth) {
            falling_ += block->SignedNumber();
            continue;
        }
        blocks_.push_back(BotBlock{platform::Vector2(p.x, p.z), HalfDiagonal(*block),
                                   block->CurrentNumber(), block->IsDanger()});
    }
}

std::int32_t BotPlayer::WeakShareLeft(Level& level, std::int32_t score) {
    if (quotaLevel_.Get() != &level) {
        quotaLevel_ = &level;
        std::int64_t total = 0;
        for (const BotBlock& block : blocks_) {
            if (!block.danger && block.number > 0) {
                total += block.number;
            }
        }
        quota_ = static_cast<std::int32_t>(std::ceil(static_cast<double>(total) * kWeakShare));
    }
    return std::max(quota_ - score, 0);
}

platform::Vector2 BotPlayer::PressPoint() const {
    return platform::Vector2(static_cast<float>(platform::Input::ScreenWidth()) * 0.5f,
                             static_cast<float>(platform::Input::ScreenHeight()) * 0.5f);
}

void BotPlayer::Release() {
    input_->SetPointer(false, PressPoint());
}

void BotPlayer::HoldStill() {
    input_->SetPointer(true, PressPoint());
}

void BotPlayer::Drag(Main& main, const platform::Vector2& drag) {
    const Utilities::InputController& steering = main.InputControllerOf();
    // The drag counts from where the game saw the finger land; until it has, the finger lands.
    if (!steering.IsDown()) {
        HoldStill();
        return;
    }
    const platform::Vector3 pressed = steering.PressedPosition();
    input_->SetPointer(true, platform::Vector2(pressed.x, pressed.y) + drag);
}

}  // namespace Game
