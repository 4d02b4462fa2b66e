#pragma once
#include <vector>

#include "game/phases/PhaseController.h"
#include "game/phases/PhaseManagerUpdateInfo.h"
#include "game/phases/PhaseUI.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "toolkit/input/InputController.h"

namespace Game {

class EnemyController;
class PlayerController;

// The ordered phases of a level: the active phase components on this object and below it, in
// hierarchy order. The level ticks it and switches phases in its frame tick.
class PhaseManager : public platform::Component {
  public:
    // Gathers and initialises the phases, then enters the first one.
    void Initialize(PlayerController* playerController, EnemyController* enemyController,
                    PhaseUI* ui, platform::GameObject* obstaclesRootObj);
    PhaseManagerUpdateInfo ManualUpdate();
    // An ended phase gets no more fixed ticks.
    void ManualFixedUpdate(Utilities::InputController& inputController);
    // Exits the current phase.
    void BeforeNext();
    // Enters the next phase; at the last one it stays there and enters it again.
    void Next();

    // The last phase is current and has ended.
    bool IsAllEnd() const;
    PhaseController* CurrentPhaseController() const;
    int CurrentPhaseIndex() const { return _currentPhaseIndex; }
    int PhaseCount() const { return static_cast<int>(_phaseControllers.size()); }

    static void Describe(platform::Fields<PhaseManager>&);

  private:
    bool NotInitialized() const { return _currentPhaseIndex < 0; }
    void BeginPhase();

    std::vector<platform::Ref<PhaseController>> _phaseControllers;
    int _currentPhaseIndex = -1;
    platform::Ref<PlayerController> _playerController;
    platform::Ref<PhaseUI> _uiManager;
};

}  // namespace Game
