#pragma once
#include "game/phases/PhaseType.h"
#include "game/phases/PhaseUI.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "toolkit/input/InputController.h"

namespace Game {

class PlayerController;

// The base of every phase of a level: it owns the phase's camera and answers the manager's
// calls. The manager ticks it; it gets no platform ticks of its own.
class PhaseController : public platform::Component {
  public:
    virtual bool IsEnd() const { return false; }
    virtual void Initialize(PhaseUI* ui, PlayerController* playerController);
    virtual void ManualUpdate() {}
    virtual void ManualFixedUpdate(Utilities::InputController& inputController,
                                   PlayerController* playerController);
    // Makes the phase's camera the live one.
    virtual void EnterPhase();
    virtual void ExitPhase(int cameraPriority);

    PhaseType Type() const { return _phaseType; }
    platform::VirtualCamera* PhaseCamera() const { return _phaseCamera.Get(); }
    PhaseUI* PhaseUIOf() const { return _uiManager.Get(); }
    PlayerController* PlayerControllerOf() const { return _playerController.Get(); }

    static void Describe(platform::Fields<PhaseController>& f);

  protected:
    // Logs once per phase when there is no camera to raise or lower.
    void SetCameraPriority(int priority, const char* operation);

    platform::Ref<platform::VirtualCamera> _phaseCamera;
    PhaseType _phaseType = PhaseType::Collecting;
    platform::Ref<PhaseUI> _uiManager;
    platform::Ref<PlayerController> _playerController;

  private:
    platform::LogOnce _missingCameraReport;
};

}  // namespace Game
