#pragma once
#include <optional>
#include <string>

#include "game/phases/CollectingPhaseSettings.h"
#include "game/phases/PhaseController.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/CameraStages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "toolkit/core/TargetValueChaser.h"
#include "toolkit/core/Timer.h"

namespace Game {

// The first phase: a countdown during which the player steers the hole from the drag, with
// the bird's-eye camera pulling back as the hole grows. It ends by time only.
class PhaseControllerCollecting : public PhaseController {
  public:
    using PhaseController::Initialize;
    void Initialize(PhaseUI* ui, PlayerController* playerController,
                    platform::GameObject* obstaclesRootObj);
    bool IsEnd() const override;
    void EnterPhase() override;
    void ManualUpdate() override { UpdateRemainingTimeView(); }
    void ManualFixedUpdate(Utilities::InputController& inputController,
                           PlayerController* playerController) override;
    // The bird's-eye camera drops to 1 whatever is passed; the remaining blocks and the
    // countdown are hidden.
    void ExitPhase(int cameraPriority) override;

    // "m:ss" for the time left, counting the running second as a whole one, so that the
    // display runs from the full duration down to 0:01.
    static std::string RemainingTimeText(float timeLeft);
    const Utilities::Timer* PhaseTimer() const { return _phaseTimer ? &*_phaseTimer : nullptr; }

    static void Describe(platform::Fields<PhaseControllerCollecting>& f);

  private:
    void UpdateRemainingTimeView();
    const CollectingPhaseSettings& Settings();

    platform::Ref<platform::GameObject> _obstaclesRootObj;
    platform::SettingsRef<CollectingPhaseSettings> _collectingPhaseSettings;
    std::optional<Utilities::Timer> _phaseTimer;
    platform::Vector3 _initialFollowOffset{0.0f};
    platform::Ref<platform::CameraFollowOffset> _cameraFollowBody;
    std::optional<Utilities::TargetValueChaserV3> _cameraOffsetChaser;
    platform::LogOnce _missingSettingsReport;
};

}  // namespace Game
