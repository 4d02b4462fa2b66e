/*
 * Steps a level through its phases by index. Initialize collects the phases, hands each its
 * references and enters the first; after that, frame ticks report when the current phase has
 * ended, and the caller answers with BeforeNext to exit it and Next to enter the following one. An
 * index of -1 marks the manager as uninitialised, and the ticks and switches then do nothing.
 * Phases are held as references that may stop resolving, so the current one is looked up again for
 * each use.
 */
#include "game/phases/PhaseManager.h"

#include <algorithm>

#include "game/phases/PhaseControllerAttacking.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "game/player/PlayerController.h"
#include "platform/assets/Fields.h"
#include "platform/core/Log.h"

namespace Game {

void PhaseManager::Describe(platform::Fields<PhaseManager>&) {}

void PhaseManager::Initialize(PlayerController* playerController, EnemyController* enemyController,
                              PhaseUI* ui, platform::GameObject* obstaclesRootObj) {
    // Cleared so that a repeated call doesn't list the same phases twice.
    _phaseControllers.clear();
    for (PhaseController* phase : GetGameObject().GetComponentsInChildren<PhaseController>()) {
        _phaseControllers.emplace_back(phase);
    }
    // Each kind takes what it needs of the level.
    for (const auto& phase : _phaseControllers) {
        // The three-argument Initialize overloads aren't virtual and differ in their last
        // parameter, so the concrete type has to be found first. Other phases get the virtual
        // two-argument form.
        if (auto* collecting = dynamic_cast<PhaseControllerCollecting*>(phase.Get())) {
            collecting->Initialize(ui, playerController, obstaclesRootObj);
        } else if (auto* attacking = dynamic_cast<PhaseControllerAttacking*>(phase.Get())) {
            attacking->Initialize(ui, playerController, enemyController);
        } else {
            phase->Initialize(ui, playerController);
        }
    }
    if (_phaseControllers.empty()) {
        // Nothing could be current; staying uninitialised keeps every tick harmless.
        platform::Log::Error("[PhaseManager.Initialize] " + GetGameObject().Name() +
                             " has no active phase");
        return;
    }
    // Set only once a phase exists and all have been initialised; BeginPhase returns early while
    // the index is negative.
    _currentPhaseIndex = 0;
    _playerController = playerController;
    _uiManager = ui;
    BeginPhase();
}

PhaseController* PhaseManager::CurrentPhaseController() const {
    if (_currentPhaseIndex < 0 || _currentPhaseIndex >= PhaseCount()) {
        return nullptr;
    }
    return _phaseControllers[static_cast<size_t>(_currentPhaseIndex)].Get();
}

PhaseManagerUpdateInfo PhaseManager::ManualUpdate() {
    PhaseController* phase = NotInitialized() ? nullptr : CurrentPhaseController();
    if (phase == nullptr) {
        // With no phase to tick, no switch is asked for.
        return PhaseManagerUpdateInfo(false);
    }
    phase->ManualUpdate();
    // The phase's own tick may have destroyed it.
    phase = CurrentPhaseController();
    return PhaseManagerUpdateInfo(phase != nullptr && phase->IsEnd());
}

void PhaseManager::ManualFixedUpdate(Utilities::InputController& inputController) {
    PhaseController* phase = NotInitialized() ? nullptr : CurrentPhaseController();
    // The end is tested here as well because fixed ticks may come between a phase's end and the
    // switch made in the frame tick.
    if (phase == nullptr || phase->IsEnd()) {
        return;
    }
    phase->ManualFixedUpdate(inputController, _playerController.Get());
}

void PhaseManager::BeforeNext() {
    if (NotInitialized()) {
        return;
    }
    if (PhaseController* phase = CurrentPhaseController()) {
        phase->ExitPhase(1);
    }
}

void PhaseManager::Next() {
    if (NotInitialized()) {
        return;
    }
    // With two phases, index 0 moves to 1, and index 1 stays there as min(2, 1) = 1.
    _currentPhaseIndex = std::max(0, std::min(_currentPhaseIndex + 1, PhaseCount() - 1));
    BeginPhase();
}

bool PhaseManager::IsAllEnd() const {
    // With no phases this compares -1 with -1 and falls through; the null phase below then makes
    // the result false.
    if (_currentPhaseIndex < PhaseCount() - 1) {
        return false;
    }
    const PhaseController* phase = CurrentPhaseController();
    return phase != nullptr && phase->IsEnd();
}

void PhaseManager::BeginPhase() {
    if (NotInitialized()) {
        return;
    }
    PhaseController* phase = CurrentPhaseController();
    // The index can be in range while its phase no longer resolves; the index is kept and nothing
    // is entered.
    if (phase == nullptr) {
        platform::Log::Error("[PhaseManager.BeginPhase] the current phase is gone");
        return;
    }
    platform::Log::Info("[PhaseManager.BeginPhase] phase: " + phase->GetGameObject().Name());
    phase->EnterPhase();
}

}  // namespace Game
