/*
 * Acts only on changes of state: entering a result adds to a count, and leaving it checks the
 * limit. inResult_ remembers the previous frame's answer, so a result that stays up for many
 * frames counts once.
 */
#include "app/LevelTally.h"

#include "game/flow/Main.h"
#include "platform/app/Application.h"
#include "platform/core/Scene.h"

LevelTally::LevelTally(platform::Scene& scene, std::optional<int> stopAfter)
    : scene_(scene), stopAfter_(stopAfter) {}

void LevelTally::AfterFrame() {
    if (!main_) {
        main_ = scene_.FindObjectOfType<Main>();
    }
    const Main* main = main_.Get();
    const GameStateMachine* states = main != nullptr ? main->GameStateMachineOf() : nullptr;
    if (states == nullptr) {
        return;
    }
    const GameState state = states->CurrentState();
    const bool result = state == GameState::Completed || state == GameState::Failed;
    if (result && !inResult_) {
        ++(state == GameState::Completed ? cleared_ : failed_);
    }
    // With a limit of 2, the second result only raises the count; Quit follows on the first later
    // frame whose state is neither Completed nor Failed.
    if (!result && inResult_ && stopAfter_ && cleared_ + failed_ >= *stopAfter_) {
        platform::Application::Quit(0);
    }
    inResult_ = result;
}

std::string LevelTally::Summary() const {
    const int played = cleared_ + failed_;
    return "sinkhole: " + std::to_string(played) + (played == 1 ? " level" : " levels") +
           " played: " + std::to_string(cleared_) + " cleared, " + std::to_string(failed_) +
           " failed";
}
