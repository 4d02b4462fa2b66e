#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/player/HoleController.h"
#include "game/player/PlayerSettings.h"
#include "game/player/PopupStack.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "toolkit/core/ObjectPool.h"
#include "toolkit/core/Timer.h"
#include "toolkit/effects/BubbleTooltip.h"
#include "toolkit/effects/ParticleController.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"
#include "toolkit/input/InputController.h"

namespace Game {

class EnemyController;
class NumberBullet;

// The player: steers the hole from the drag, turns every number block the hole swallows into
// score, levels up along the growth curve of its settings and grows the hole with each level.
// Its owner (the level, through the phases) drives it; it gets no platform ticks of its own.
class PlayerController : public platform::Component {
  public:
    // One-time set-up for a level: failed-bounds and sweep handlers, the hole, the pools,
    // score 0. The level is kept.
    void Initialize(platform::Transform* obstacleObjectsRoot);
    // Hides the failed-bounds volume.
    void EnterCollectingPhase();
    // Keeps the failed-bounds volume in front of the hole.
    void ManualFixedUpdate();
    // Shows the failed-bounds volume and stops the hole.
    void EnterAttackingPhase();
    // Fires the whole score at the enemy when the shooting interval allows.
    void TryShoot(EnemyController* enemyController);
    // Destroys every bullet still in flight.
    void ExitAttackingPhase();
    const std::vector<platform::Ref<NumberBullet>>& NumberBullets() const { return _numberBullets; }
    // A drag beyond the threshold moves the hole at constant speed in its direction; anything
    // else stops it.
    void CheckMove(const Utilities::InputController& inputController);
    // Whether the last CheckMove moved the hole.
    bool IsSteering() const { return _isSteering; }

    // What the drag steering answers to: the drag in pixels it ignores, the speed per axis.
    float RecognizedInputThreshold() const { return _recognizedInputThreshold; }
    platform::Vector2 MoveSpeed() const;

    platform::Vector3 WorldPosition() const;
    bool IsFailed() const { return _isFailed; }
    std::int32_t CurrentLevel() const { return _currentLevel; }
    std::int32_t CurrentScore() const { return _currentScore; }
    float CurrentHoleScale() const;
    platform::Transform* LookTarget() const;
    platform::VirtualCamera* CollectingPhaseCamera() const;
    platform::VirtualCamera* AttackingPhaseCamera() const;
    platform::Vector3 FailedBoundsPosition() const;
    Hole::HoleController* HoleControllerOf() const { return _holeController.Get(); }

    Utilities::ObjectPool<Utilities::BubbleTooltip>* GettingNumberBubbleTooltipPool() const {
        return _gettingNumberBubbleTooltipPool.get();
    }
    Utilities::ObjectPool<Utilities::BubbleTooltip>* LevelUpBubbleTooltipPool() const {
        return _levelUpBubbleTooltipPool.get();
    }
    // From 0 at the current level's threshold to 1 at the next level's.
    float GrowthProgress();
    Utilities::ObjectPool<Utilities::ParticleController>* HitParticlePool() const {
        return _hitParticlePool.get();
    }

    // What the authoring tool runs after a change of the component's fields.
    void OnSettingsEdited() { UpdateScoreView(_debugInitialScore); }

    void OnDestroy() override;

    static void Describe(platform::Fields<PlayerController>& f);

  private:
    void OnSweepHandler(platform::Collider* other);
    void SweepNumber(std::int32_t number);
    void UpdateGrowthView();
    void LevelUp();
    void UpdateScoreView(std::int32_t score);
    void OnFailedTriggerBoundsTriggerEnterHandler(platform::Collider* other,
                                                  platform::Collider* self);
    void ShootNumber(platform::Transform* targetTransform, platform::BoxCollider* targetCollider);
    void OnBulletHitEnemy(NumberBullet* bullet, const platform::Vector3& hitPosition);
    void Unsubscribe();
    // The assigned settings, or the defaults after one error line.
    const PlayerSettings& Settings();
    // A pool of copies of the template, its original kept inactive under the root.
    template <class T>
    std::unique_ptr<Utilities::ObjectPool<T>> MakePool(
        const platform::TemplateRef& templateRef, int poolNum, platform::Transform* root,
        platform::Ref<platform::GameObject>& original,
        typename Utilities::ObjectPool<T>::CreatedCallback onCreated);

    platform::Ref<Hole::HoleController> _holeController;
    platform::Ref<platform::GameObject> _bulletRootSyncSourceObj;
    platform::Ref<platform::GameObject> _bulletRootSyncDestObj;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast>
        _failedTriggerBoundsEventHandlersBroadcast;
    platform::TemplateRef _numberBulletTemplate;
    platform::Ref<platform::GameObject> _scoreBg;
    platform::Ref<platform::Text> _scoreText;
    // The bar that fills toward the next hole size, may be none: its anchorMax.x is the part of
    // the way from the current level's threshold to the next one.
    platform::Ref<platform::RectTransform> _growthProgressFill;
    platform::SettingsRef<PlayerSettings> _playerSettings;
    float _recognizedInputThreshold = 1.0f;
    float _failedBoundsDistanceFromHole = 1.0f;
    platform::TemplateRef _hitParticleControllerTemplate;
    platform::Ref<platform::Transform> _hitParticleRoot;
    std::int32_t _hitParticlePoolNum = 10;
    platform::TemplateRef _gettingNumberBubbleTooltipTemplate;
    platform::Ref<platform::Transform> _gettingNumberBubbleTooltipRoot;
    std::int32_t _gettingNumberBubbleTooltipPoolNum = 10;
    platform::TemplateRef _levelUpBubbleTooltipTemplate;
    platform::Ref<platform::Transform> _levelUpBubbleTooltipRoot;
    std::int32_t _levelUpBubbleTooltipPoolNum = 2;
    std::int32_t _debugInitialScore = 0;
    bool _isFailed = false;
    bool _isSteering = false;
    std::int32_t _currentScore = 0;
    std::int32_t _currentLevel = 1;
    std::optional<Utilities::Timer> _shootNumberIntervalTimer;
    std::unique_ptr<Utilities::ObjectPool<Utilities::ParticleController>> _hitParticlePool;
    std::unique_ptr<Utilities::ObjectPool<Utilities::BubbleTooltip>>
        _gettingNumberBubbleTooltipPool;
    PopupStack _gettingNumberPopupStack;
    std::unique_ptr<Utilities::ObjectPool<Utilities::BubbleTooltip>> _levelUpBubbleTooltipPool;
    std::vector<platform::Ref<NumberBullet>> _numberBullets;
    platform::Ref<platform::GameObject> _hitParticleOriginal;
    platform::Ref<platform::GameObject> _gettingNumberBubbleTooltipOriginal;
    platform::Ref<platform::GameObject> _levelUpBubbleTooltipOriginal;
    // Handlers subscribed to, so that destruction removes exactly those.
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedFailedBounds;
    platform::Ref<Hole::HoleController> _subscribedHole;
    platform::LogOnce _missingSettingsReport;
    // Also said by Initialize, after which the move check stays quiet.
    platform::LogOnce _missingHoleReport;
};

}  // namespace Game
