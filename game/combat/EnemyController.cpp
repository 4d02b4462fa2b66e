/*
 * Runs one enemy from the start of its walk to its death, with a state machine holding the phase.
 * Awake must come first, because it builds the machine, takes the speed and records the template
 * position; BeginMove then reads the hit points from the number block and enters Moving. From
 * there ManualFixedUpdate steps the rigid body toward the target, while AddDamage lowers the
 * points or enters Dead. Entering Dead, by damage or by Dead(), shatters the block and announces
 * the kill.
 */
#include "game/combat/EnemyController.h"

#include "game/events/GameEvents.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "toolkit/geometry/SceneObjectUtilities.h"

namespace Game {

using platform::Log;

void EnemyController::Describe(platform::Fields<EnemyController>& f) {
    f.Field("_numberSetter", &EnemyController::_numberSetter)
        .Field("_numberRigidbody", &EnemyController::_numberRigidbody)
        .Field("_enemySettings", &EnemyController::_enemySettings);
}

void EnemyController::Awake() {
    if (_enemySettings) {
        _currentSpeed = _enemySettings->DefaultMoveSpeed();
    } else {
        _currentSpeed = EnemySettings{}.DefaultMoveSpeed();
        Log::Warning("[EnemyController.Awake] " + Name() +
                     ": no enemy settings; walking at the default speed");
    }
    _enemyStateMachine = std::make_unique<Utilities::StateMachine<EnemyState>>(EnemyState::None);
    // The death effects hang on entering the state, so AddDamage and Dead() share them, and the
    // same-state check in ChangeState keeps them from repeating while the enemy stays dead.
    _enemyStateMachine->GetState(EnemyState::Dead)
        ->OnEnter.Add(
            [this] {
                if (NumberSetter* block = _numberSetter.Get()) {
                    block->ActiveFracture();
                }
                // The kill's own moment: the level reports cleared only in the ticks after.
                if (const GameEvents* events = GameEvents::Current()) {
                    events->OnEnemyKilled().Raise();
                }
            },
            this);
    // Kept because BeginMove overwrites the transform; each start then adds the same offset
    // instead of building on the last position.
    _initialLocalPosition = GetTransform().LocalPosition();
}

// Without a block it logs and changes nothing. With an offset of (0, 0, 10) and a template
// position of (1, 0, 2) the enemy starts at world (1, 0, 12).
void EnemyController::BeginMove(const platform::Vector3& worldOffsetFrom) {
    NumberSetter* block = _numberSetter.Get();
    if (block == nullptr) {
        Log::Error("[EnemyController.BeginMove] " + Name() + ": no number block");
        return;
    }
    _currentHitPoint = block->CurrentNumber();
    GetTransform().SetPosition(worldOffsetFrom + _initialLocalPosition);
    ChangeState(EnemyState::Moving);
}

void EnemyController::ManualUpdate() {
    if (_enemyStateMachine) {
        _enemyStateMachine->Step();
    }
}

void EnemyController::ManualFixedUpdate(const platform::Vector3& targetPosition) {
    if (CurrentState() == EnemyState::Moving) {
        MoveTo(targetPosition);
    }
}

void EnemyController::MoveTo(const platform::Vector3& target) {
    platform::Rigidbody* body = _numberRigidbody.Get();
    if (body == nullptr) {
        Log::Error("[EnemyController.MoveTo] " + Name() + ": no rigid body to move");
        return;
    }
    const platform::Vector3 position = body->Position();
    platform::Vector3 d = target - position;
    const float length = glm::length(d);
    // Standing on the target gives a zero step rather than a division by zero. The step is
    // `_currentSpeed` units per call with no delta time in it, so the pace depends on how often
    // the caller ticks.
    d = length > 0.00001f ? d / length : platform::Vector3(0.0f);
    body->MovePosition(position + d * _currentSpeed);
}

void EnemyController::AddDamage(std::int32_t point) {
    // Widened so that extreme points cannot wrap around.
    const std::int64_t remaining =
        static_cast<std::int64_t>(_currentHitPoint) - static_cast<std::int64_t>(point);
    // With 5 points left, a hit of 4 leaves 1 and the enemy lives, while a hit of 5 kills. The
    // killing hit does not update the stored points, so death is read from the state, not from
    // zero points.
    if (remaining < 1) {
        Log::Info(platform::Format("[EnemyController.AddDamage] dead - point: {0}", point));
        ChangeState(EnemyState::Dead);
        OnDamaged.Raise(true);
        return;
    }
    Log::Info(platform::Format("[EnemyController.AddDamage] current point: {0}, new point: {1}",
                               _currentHitPoint, remaining));
    _currentHitPoint = static_cast<std::int32_t>(remaining);
    if (NumberSetter* block = _numberSetter.Get()) {
        block->SetNumber(_currentHitPoint);
    }
    OnDamaged.Raise(false);
}

void EnemyController::Dead() {
    ChangeState(EnemyState::Dead);
}

void EnemyController::ChangeState(EnemyState newState) {
    if (!_enemyStateMachine || _enemyStateMachine->EqualsCurrentState(newState)) {
        return;
    }
    _enemyStateMachine->ChangeState(newState, true);
}

bool EnemyController::IsDead() const {
    return CurrentState() == EnemyState::Dead;
}

EnemyState EnemyController::CurrentState() const {
    return _enemyStateMachine ? _enemyStateMachine->CurrentState() : EnemyState::None;
}

std::int32_t EnemyController::CurrentNumber() const {
    NumberSetter* block = _numberSetter.Get();
    return block != nullptr ? block->CurrentNumber() : 0;
}

platform::Transform* EnemyController::PawnTransform() const {
    NumberSetter* block = _numberSetter.Get();
    return block != nullptr ? &block->GetTransform() : nullptr;
}

platform::BoxCollider* EnemyController::PawnCollider() const {
    NumberSetter* block = _numberSetter.Get();
    return block != nullptr ? block->BoxCollider() : nullptr;
}

bool EnemyController::TryGetComponentByNumberObj(const platform::GameObject* obj,
                                                 EnemyController*& enemy) {
    // Cleared first so that a null or differently tagged object leaves no stale pointer with the
    // caller.
    enemy = nullptr;
    if (obj == nullptr || !obj->CompareTag(ENEMY_TRIGGER_BOUNDS_TAG)) {
        return false;
    }
    return Utilities::SceneObjectUtilities::TryGetComponentInParent(obj, enemy, false);
}

}  // namespace Game
