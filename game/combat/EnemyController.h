#pragma once
// The level's enemy: a number block whose number is its hit points. It walks straight at a
// target while moving, loses each bullet's number and shatters when too little would remain.
#include <array>
#include <cstdint>
#include <memory>

#include "game/combat/EnemySettings.h"
#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/core/EnumMembers.h"
#include "toolkit/core/StateMachine.h"

namespace Game {
enum class EnemyState : std::int32_t { None = 0, Moving = 1, Dead = 2 };
}

namespace Utilities {
template <>
struct EnumMembers<Game::EnemyState> {
    static constexpr std::array<EnumMember<Game::EnemyState>, 3> members{
        {{Game::EnemyState::None, "None"},
         {Game::EnemyState::Moving, "Moving"},
         {Game::EnemyState::Dead, "Dead"}}};
};
}  // namespace Utilities

namespace Game {

class EnemyController : public platform::Component {
  public:
    // Raised after each damage is applied, with whether it killed; looks listen, play does not.
    platform::Event<bool> OnDamaged;

    static constexpr const char* ENEMY_TRIGGER_BOUNDS_TAG = "EnemyNumber";

    // Takes its hit points from the block, stands at the offset plus its template position and
    // starts walking.
    void BeginMove(const platform::Vector3& worldOffsetFrom);
    void ManualUpdate();
    void ManualFixedUpdate(const platform::Vector3& targetPosition);
    void AddDamage(std::int32_t point);
    void SetReceiveDamageEnabled(bool flag) { _receiveDamageEnabled = flag; }
    void Dead();

    bool IsDead() const;
    EnemyState CurrentState() const;
    std::int32_t CurrentNumber() const;
    std::int32_t CurrentHitPoint() const { return _currentHitPoint; }
    float CurrentSpeed() const { return _currentSpeed; }
    platform::Transform* PawnTransform() const;
    platform::BoxCollider* PawnCollider() const;
    NumberSetter* Number() const { return _numberSetter.Get(); }
    bool CanAddDamage() const { return _receiveDamageEnabled; }
    // Which way the last hit travelled (the killing shot throws the body that way); looks only.
    void SetLastHitDirection(const platform::Vector3& direction) { _lastHitDirection = direction; }
    const platform::Vector3& LastHitDirection() const { return _lastHitDirection; }

    // The enemy an object tagged "EnemyNumber" belongs to, looked up among its ancestors only.
    static bool TryGetComponentByNumberObj(const platform::GameObject* obj,
                                           EnemyController*& enemy);

    void Awake() override;

    static void Describe(platform::Fields<EnemyController>& f);

  private:
    void MoveTo(const platform::Vector3& target);
    void ChangeState(EnemyState newState);

    platform::Ref<NumberSetter> _numberSetter;
    platform::Ref<platform::Rigidbody> _numberRigidbody;
    platform::SettingsRef<EnemySettings> _enemySettings;

    float _currentSpeed = 0.0f;
    std::unique_ptr<Utilities::StateMachine<EnemyState>> _enemyStateMachine;
    bool _receiveDamageEnabled = false;
    std::int32_t _currentHitPoint = 0;
    platform::Vector3 _initialLocalPosition{0.0f};
    platform::Vector3 _lastHitDirection{0.0f};
};

}  // namespace Game
