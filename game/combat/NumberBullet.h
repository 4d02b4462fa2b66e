#pragma once
// One shot: a number block on a body that leaves in a random direction, flies straight for a
// moment, then turns toward a randomly offset point on the enemy's number and deals its number
// as damage when it touches it.
#include <cstdint>

#include "game/combat/NumberBulletSettings.h"
#include "game/numbers/NumberSetter.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

namespace Game {

class EnemyController;

class NumberBullet : public platform::Component {
  public:
    // Raised once, with the body's position, when the bullet damages an enemy.
    platform::Event<platform::Vector3> OnHitEnemy;

    void Shoot(std::int32_t number, platform::Transform* targetTransform,
               platform::BoxCollider* targetCollider);

    bool IsShot() const { return _isShot; }
    const platform::Vector3& InitialVelocity() const { return _initialVelocity; }
    const platform::Vector3& TargetVelocity() const { return _targetVelocity; }
    const platform::Vector3& LandingPositionOffset() const { return _landingPositionOffset; }
    // Where the bullet is heading once it homes.
    platform::Vector3 AimPosition() const;
    NumberSetter* Number() const { return _numberSetter.Get(); }
    // Leaves `_puffTemplate` where the bullet is, beside it, so a bullet removed in flight is
    // seen to go. The puff is a look only; nothing reads it.
    platform::GameObject* LeavePuff();

    void FixedUpdate() override;
    void OnDestroy() override;

    static void Describe(platform::Fields<NumberBullet>& f);

  private:
    void OnNumberBoundsTriggerEnterHandler(platform::Collider* other, platform::Collider* self);
    void TryAddDamageToEnemy(EnemyController& enemyController);
    void Unsubscribe();

    platform::Ref<NumberSetter> _numberSetter;
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast>
        _numberBoundsCollisionEventHandlersBroadcast;
    platform::SettingsRef<NumberBulletSettings> _numberBulletSettings;
    platform::TemplateRef _puffTemplate;

    float _shootStartTime = 0.0f;
    platform::Ref<platform::Transform> _targetTransform;
    platform::Ref<platform::BoxCollider> _targetCollider;
    platform::Vector3 _targetVelocity{0.0f};
    platform::Vector3 _initialVelocity{0.0f};
    platform::Vector3 _landingPositionOffset{0.0f};

    bool _isShot = false;
    bool _hasHit = false;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedBroadcast;
};

// Turns a toward b along the great arc while their lengths blend linearly; a zero end blends
// linearly as a whole.
platform::Vector3 SlerpVector(const platform::Vector3& a, const platform::Vector3& b, float t);

}  // namespace Game
