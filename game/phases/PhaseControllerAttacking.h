#pragma once
#include <optional>

#include "game/phases/AttackingPhaseSettings.h"
#include "game/phases/PhaseController.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Log.h"
#include "toolkit/core/Timer.h"

namespace Game {

class EnemyController;

// The last phase: the enemy walks at the hole, and after a short input lock a held finger
// fires the score at it. It ends when the enemy is dead.
class PhaseControllerAttacking : public PhaseController {
  public:
    using PhaseController::Initialize;
    // Hides the enemy and the hold-to-shoot hint until the phase begins.
    void Initialize(PhaseUI* ui, PlayerController* playerController,
                    EnemyController* enemyController);
    bool IsEnd() const override;
    void EnterPhase() override;
    void ManualUpdate() override;
    void ManualFixedUpdate(Utilities::InputController& inputController,
                           PlayerController* playerController) override;
    // The forward camera stays live through the result, whatever is passed.
    void ExitPhase(int cameraPriority) override;

    bool IsLockInput() const { return _lockInputTimer.has_value(); }
    EnemyController* CurrentTargetEnemy() const;

    static void Describe(platform::Fields<PhaseControllerAttacking>& f);

  private:
    const AttackingPhaseSettings& Settings();

    platform::Ref<EnemyController> _enemyController;
    platform::SettingsRef<AttackingPhaseSettings> _attackingPhaseSettings;
    std::optional<Utilities::Timer> _lockInputTimer;
    platform::LogOnce _missingSettingsReport;
};

}  // namespace Game
