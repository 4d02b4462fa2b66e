#pragma once
#include "game/flow/LevelBase.h"
#include "platform/assets/FieldsFwd.h"

// A level that never ends, so the driver can run before real levels exist.
class SampleLevel : public LevelBase {
  public:
    bool IsCleared() const override { return false; }
    bool IsFailed() const override { return false; }
    bool IsNeededRestart() const override { return false; }

    // The flag changes nothing in the level's behaviour; it only lets others see that play began.
    void StartLevel() override { _isStartedLevel = true; }
    void ManualUpdate(GameStateMachine&, Utilities::InputController&) override {}
    void ManualFixedUpdate(GameStateMachine&, Utilities::InputController&) override {}
    void ManualLateUpdate(GameStateMachine&, Utilities::InputController&) override {}

    bool IsStartedLevel() const { return _isStartedLevel; }

    static void Describe(platform::Fields<SampleLevel>& f);

  private:
    bool _isStartedLevel = false;
};
