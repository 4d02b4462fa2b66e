/*
 * Runs the timed phase: EnterPhase starts the countdown and records the camera's designed follow
 * offset, fixed ticks advance the timer, the player and the camera, and frame ticks only refresh
 * the countdown text. The timer and the offset chaser are both created in EnterPhase, so a timer
 * that holds a value means the chaser does too. The timer is kept after ExitPhase, so IsEnd stays
 * true until the phase is entered again.
 */
#include "game/phases/PhaseControllerCollecting.h"

#include <cmath>

#include "game/player/PlayerController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"

namespace Game {

using platform::Log;

void PhaseControllerCollecting::Describe(platform::Fields<PhaseControllerCollecting>& f) {
    f.Field("_phaseCamera", &PhaseControllerCollecting::_phaseCamera)
        .Field("_collectingPhaseSettings", &PhaseControllerCollecting::_collectingPhaseSettings);
}

const CollectingPhaseSettings& PhaseControllerCollecting::Settings() {
    if (_collectingPhaseSettings) {
        return *_collectingPhaseSettings;
    }
    _missingSettingsReport.Error(
        "[PhaseControllerCollecting.Settings] {0} has no collecting phase settings; using the "
        "defaults",
        Name());
    // Static, so the returned reference stays valid after the call.
    static const CollectingPhaseSettings defaults;
    return defaults;
}

void PhaseControllerCollecting::Initialize(PhaseUI* ui, PlayerController* playerController,
                                           platform::GameObject* obstaclesRootObj) {
    PhaseController::Initialize(ui, playerController);
    if (playerController != nullptr) {
        _phaseCamera = playerController->CollectingPhaseCamera();
    }
    _obstaclesRootObj = obstaclesRootObj;
    _phaseType = PhaseType::Collecting;
}

bool PhaseControllerCollecting::IsEnd() const {
    // False before EnterPhase, when there is no timer yet.
    return _phaseTimer && _phaseTimer->IsCompleted();
}

void PhaseControllerCollecting::EnterPhase() {
    PhaseController::EnterPhase();
    if (PlayerController* player = _playerController.Get()) {
        player->EnterCollectingPhase();
    }
    _phaseTimer.emplace(Settings().PhaseDuration());
    _phaseTimer->Start();
    if (PhaseUI* ui = _uiManager.Get()) {
        ui->ShowCountdown();
        ui->ShowDragHint();
    }
    platform::VirtualCamera* camera = _phaseCamera.Get();
    _cameraFollowBody = camera != nullptr
                            ? camera->GetGameObject().GetComponent<platform::CameraFollowOffset>()
                            : nullptr;
    // Read before the fixed ticks start to overwrite the body's offset, since later targets are
    // multiples of this value. A camera without a follow body gives zero.
    _initialFollowOffset =
        _cameraFollowBody ? _cameraFollowBody->FollowOffset() : platform::Vector3(0.0f);
    _cameraOffsetChaser.emplace(platform::Vector3(0.0f), 0.005f, platform::Vector3(0.0f));
    _cameraOffsetChaser->Sync(_initialFollowOffset);
}

void PhaseControllerCollecting::ManualFixedUpdate(Utilities::InputController& inputController,
                                                  PlayerController* playerController) {
    // Until EnterPhase has run there is neither a timer nor a chaser, and the chaser is
    // dereferenced below without a check of its own.
    if (!_phaseTimer) {
        return;
    }
    // Advanced before the player check, so the phase still runs out when there is no player.
    _phaseTimer->ManualFixedUpdate();
    if (playerController == nullptr) {
        return;
    }
    playerController->ManualFixedUpdate();
    playerController->CheckMove(inputController);
    if (playerController->IsSteering()) {
        if (PhaseUI* ui = _uiManager.Get()) {
            ui->HideDragHint();
        }
    }
    const CollectingPhaseSettings& settings = Settings();
    // Taken after the player's tick and move, so the hole's scale is the latest one. With the
    // default rates of 1 and 1, a scale of 2 gives 1 + 1 * 2 = 3.
    const float factor = settings.CameraOffsetFactorAt(playerController->CurrentHoleScale());
    // Scales the recorded offset and not the current one; otherwise the factor would compound from
    // tick to tick.
    _cameraOffsetChaser->SetTargetValue(_initialFollowOffset * factor);
    _cameraOffsetChaser->SetDeltaMultiplier(settings.CameraOffsetChaserMultiplier());
    _cameraOffsetChaser->Update();
    if (platform::CameraFollowOffset* body = _cameraFollowBody.Get()) {
        body->SetFollowOffset(_cameraOffsetChaser->GetCurrentValue());
    }
}

void PhaseControllerCollecting::ExitPhase(int /*cameraPriority*/) {
    PhaseController::ExitPhase(1);
    if (platform::GameObject* obstacles = _obstaclesRootObj.Get()) {
        obstacles->SetActive(false);
    }
    if (PhaseUI* ui = _uiManager.Get()) {
        ui->HideCountdown();
        ui->HideDragHint();
    }
}

std::string PhaseControllerCollecting::RemainingTimeText(float timeLeft) {
    // Shown from 0:00 up to the largest countdown the text has room for; a time left past it
    // (or one that is not a number) would not fit an integer.
    constexpr double kLargestShown = 99999.0 * 60.0 + 59.0;
    // The added second makes the floor below round a fraction up: 64.2 left becomes 65.2 and shows
    // "1:05", and 0 left shows "0:01".
    double remaining = static_cast<double>(timeLeft + 1.0f);
    // NaN needs its own test because it compares false with both limits and would reach the
    // integer casts.
    if (std::isnan(remaining) || remaining < 0.0) {
        remaining = 0.0;
    } else if (remaining > kLargestShown) {
        remaining = kLargestShown;
    }
    const int minutes = static_cast<int>(std::floor(remaining / 60.0));
    const int seconds = static_cast<int>(std::floor(std::fmod(remaining, 60.0)));
    std::string secondsText = std::to_string(seconds);
    // Pads to two digits, so 5 seconds reads "05".
    if (secondsText.size() < 2) {
        secondsText.insert(0, 2 - secondsText.size(), '0');
    }
    return std::to_string(minutes) + ":" + secondsText;
}

void PhaseControllerCollecting::UpdateRemainingTimeView() {
    if (!_phaseTimer) {
        return;
    }
    if (PhaseUI* ui = _uiManager.Get()) {
        ui->SetCountdownText(
            RemainingTimeText(_phaseTimer->Duration() - _phaseTimer->ElapsedTime()));
    }
}

}  // namespace Game
