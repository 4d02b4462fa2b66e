/*
 * Supplies the default behaviour that the phases build on: Initialize stores the UI and the
 * player, and entering or leaving a phase comes down to one camera priority change. The collecting
 * and attacking phases call these versions first and then add their own steps.
 */
#include "game/phases/PhaseController.h"

#include "game/player/PlayerController.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"

namespace Game {

void PhaseController::Describe(platform::Fields<PhaseController>& f) {
    f.Field("_phaseCamera", &PhaseController::_phaseCamera)
        .Field("_phaseType", &PhaseController::_phaseType);
}

void PhaseController::Initialize(PhaseUI* ui, PlayerController* playerController) {
    _uiManager = ui;
    _playerController = playerController;
}

void PhaseController::ManualFixedUpdate(Utilities::InputController& /*inputController*/,
                                        PlayerController* /*playerController*/) {}

void PhaseController::EnterPhase() {
    SetCameraPriority(100, "EnterPhase");
}

void PhaseController::ExitPhase(int cameraPriority) {
    SetCameraPriority(cameraPriority, "ExitPhase");
}

void PhaseController::SetCameraPriority(int priority, const char* operation) {
    // Without a camera the phase still runs; only the priority change is skipped, and the
    // operation's name goes into the warning.
    if (platform::VirtualCamera* camera = _phaseCamera.Get()) {
        camera->SetPriority(priority);
        return;
    }
    _missingCameraReport.Warning("[PhaseController.{0}] phase {1} has no phase camera", operation,
                                 GetGameObject().Name());
}

}  // namespace Game
