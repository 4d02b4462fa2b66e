/*
 * Runs the fight: the enemy waits inactive from Initialize until EnterPhase wakes it and starts
 * the input lock. Frame ticks drive the enemy and its damage switch, while fixed ticks count the
 * lock down, tick the player, try a shot and then tick the enemy. The optional timer is itself the
 * lock: while it holds a value, no shot is tried. Initialize has to come before EnterPhase, which
 * uses the references stored there.
 */
#include "game/phases/PhaseControllerAttacking.h"

#include "game/combat/EnemyController.h"
#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"

namespace Game {

using platform::Log;

void PhaseControllerAttacking::Describe(platform::Fields<PhaseControllerAttacking>& f) {
    f.Field("_phaseCamera", &PhaseControllerAttacking::_phaseCamera)
        .Field("_attackingPhaseSettings", &PhaseControllerAttacking::_attackingPhaseSettings);
}

const AttackingPhaseSettings& PhaseControllerAttacking::Settings() {
    if (_attackingPhaseSettings) {
        return *_attackingPhaseSettings;
    }
    _missingSettingsReport.Error(
        "[PhaseControllerAttacking.Settings] {0} has no attacking phase settings; using the "
        "defaults",
        Name());
    static const AttackingPhaseSettings defaults;
    return defaults;
}

EnemyController* PhaseControllerAttacking::CurrentTargetEnemy() const {
    return _enemyController.Get();
}

void PhaseControllerAttacking::Initialize(PhaseUI* ui, PlayerController* playerController,
                                          EnemyController* enemyController) {
    PhaseController::Initialize(ui, playerController);
    if (playerController != nullptr) {
        // The player's camera replaces the one bound in Describe. This has to happen before
        // EnterPhase, which raises whatever _phaseCamera refers to.
        _phaseCamera = playerController->AttackingPhaseCamera();
    }
    _enemyController = enemyController;
    _phaseType = PhaseType::Attacking;
    if (enemyController != nullptr) {
        enemyController->GetGameObject().SetActive(false);
    } else {
        Log::Error("[PhaseControllerAttacking.Initialize] " + Name() + " has no enemy");
    }
    if (ui != nullptr) {
        ui->HideHoldToShootText();
    }
}

bool PhaseControllerAttacking::IsEnd() const {
    const EnemyController* enemy = _enemyController.Get();
    // A missing enemy doesn't count as dead, so the phase then reports no end.
    return enemy != nullptr && enemy->IsDead();
}

void PhaseControllerAttacking::EnterPhase() {
    PhaseController::EnterPhase();
    PlayerController* player = _playerController.Get();
    if (player != nullptr) {
        player->EnterAttackingPhase();
    }
    if (EnemyController* enemy = _enemyController.Get()) {
        // Activated before BeginMove because Initialize left the object inactive; without a
        // player, the move is given the origin.
        enemy->GetGameObject().SetActive(true);
        enemy->BeginMove(player != nullptr ? player->FailedBoundsPosition()
                                           : platform::Vector3(0.0f));
    }
    // Each entry builds a new timer, so entering the phase again locks input again.
    _lockInputTimer.emplace(Settings().LockInputDuration());
    _lockInputTimer->Start();
}

void PhaseControllerAttacking::ManualUpdate() {
    if (EnemyController* enemy = _enemyController.Get()) {
        enemy->ManualUpdate();
        // Checked after the enemy's own tick, so a death during that tick turns damage off in the
        // same frame.
        enemy->SetReceiveDamageEnabled(!enemy->IsDead());
    }
}

void PhaseControllerAttacking::ManualFixedUpdate(Utilities::InputController& inputController,
                                                 PlayerController* playerController) {
    PhaseUI* ui = _uiManager.Get();
    if (_lockInputTimer) {
        _lockInputTimer->ManualFixedUpdate();
        if (_lockInputTimer->IsCompleted()) {
            _lockInputTimer->Stop();
            // Emptying the optional lifts the lock for the shooting check below in this same tick,
            // so a finger already down shoots at once and hides the hint just shown.
            _lockInputTimer.reset();
            if (ui != nullptr) {
                ui->ShowHoldToShootText();
            }
        }
    }
    if (playerController == nullptr) {
        return;
    }
    playerController->ManualFixedUpdate();
    if (!_lockInputTimer && inputController.IsDown()) {
        playerController->TryShoot(_enemyController.Get());
        if (ui != nullptr) {
            ui->HideHoldToShootText();
        }
    }
    if (EnemyController* enemy = _enemyController.Get()) {
        enemy->ManualFixedUpdate(playerController->WorldPosition());
    }
}

void PhaseControllerAttacking::ExitPhase(int /*cameraPriority*/) {
    // Passes the same 100 that EnterPhase set, because the manager's argument of 1 would lower
    // this camera.
    PhaseController::ExitPhase(100);
    if (PlayerController* player = _playerController.Get()) {
        player->ExitAttackingPhase();
    }
}

}  // namespace Game
