/*
 * Carries a shot from launch to hit. Shoot sets a random launch velocity and an aim offset, and
 * subscribes to the number bounds' trigger event; until then FixedUpdate returns early and no hit
 * can be dealt. FixedUpdate leaves the launch alone for a set time, then blends its velocity
 * toward the aim point. The trigger handler looks up the enemy behind a collider, passes on the
 * block's number as damage and destroys the bullet.
 */
#include "game/combat/NumberBullet.h"

#include <algorithm>
#include <cmath>

#include "game/combat/EnemyController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "toolkit/geometry/Vector3Utilities.h"

namespace Game {

using platform::Log;
using platform::Vector3;

void NumberBullet::Describe(platform::Fields<NumberBullet>& f) {
    f.Field("_numberSetter", &NumberBullet::_numberSetter)
        .Field("_rigidbody", &NumberBullet::_rigidbody)
        .Field("_numberBoundsCollisionEventHandlersBroadcast",
               &NumberBullet::_numberBoundsCollisionEventHandlersBroadcast)
        .Field("_numberBulletSettings", &NumberBullet::_numberBulletSettings)
        .Field("_puffTemplate", &NumberBullet::_puffTemplate);
}

namespace {

// Serves both as a length and as an angle in radians, below which a vector or a turn counts as
// zero.
constexpr float kEpsilon = 0.00001f;

// A vector too short to have a direction gives zero instead of a division by almost nothing, so
// the velocity built from it is zero too.
Vector3 Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > kEpsilon ? v / length : Vector3(0.0f);
}

}  // namespace

// With a = (2, 0, 0), b = (0, 0, 4) and t = 0.5 the length is 3 and the turn 45 of 90 degrees,
// which gives about (2.12, 0, 2.12).
Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la <= kEpsilon || lb <= kEpsilon) {
        return a + (b - a) * t;
    }
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float cosine = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = la + (lb - la) * t;
    // Parallel vectors have no usable cross product for an axis, so only the length blends.
    if (angle <= kEpsilon) {
        return da * length;
    }
    Vector3 axis = glm::cross(da, db);
    if (glm::length(axis) <= kEpsilon) {
        // Opposite directions: any axis across them turns one into the other.
        axis = glm::cross(da, Vector3(1.0f, 0.0f, 0.0f));
        // When a lies along x, its cross product with x is zero as well, and y is sure to be
        // across it.
        if (glm::length(axis) <= kEpsilon) {
            axis = glm::cross(da, Vector3(0.0f, 1.0f, 0.0f));
        }
    }
    // The cross product is as long as the sine of the angle, while angleAxis needs a unit axis.
    const platform::Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * da) * length;
}

void NumberBullet::Shoot(std::int32_t number, platform::Transform* targetTransform,
                         platform::BoxCollider* targetCollider) {
    NumberSetter* block = _numberSetter.Get();
    platform::Rigidbody* body = _rigidbody.Get();
    if (block == nullptr || body == nullptr || !_numberBulletSettings) {
        Log::Error("[NumberBullet.Shoot] " + Name() +
                   ": needs its number block, rigid body and settings");
        return;
    }
    const NumberBulletSettings& settings = *_numberBulletSettings;
    block->SetNumber(number);
    // Shooting the same bullet again must not leave a second handler behind.
    Unsubscribe();
    if (auto* bounds = _numberBoundsCollisionEventHandlersBroadcast.Get()) {
        bounds->OnTriggerEnterHandler.Add(this, &NumberBullet::OnNumberBoundsTriggerEnterHandler);
        _subscribedBroadcast = bounds;
    } else {
        Log::Warning("[NumberBullet.Shoot] " + Name() + ": no number bounds; it cannot hit");
    }
    _shootStartTime = platform::Time::GetTime();
    // Only the direction of the random pick counts, since its length is replaced by the speed.
    const Vector3 direction = Normalized(Utilities::Vector3Utilities::RandomRange(
        settings.InitialDirectionRandomRangeMin(), settings.InitialDirectionRandomRangeMax()));
    _targetVelocity = direction * settings.Speed();
    body->SetVelocity(_targetVelocity);
    _targetTransform = targetTransform;
    _targetCollider = targetCollider;
    // Kept apart because FixedUpdate overwrites the target velocity, while the blend needs its
    // fixed starting point.
    _initialVelocity = _targetVelocity;
    // Picked once per shot, so the aim point keeps its place relative to the target instead of
    // jumping every tick.
    _landingPositionOffset = Utilities::Vector3Utilities::RandomRange(
        settings.BulletLandingPositionRandomMin(), settings.BulletLandingPositionRandomMax());
    _isShot = true;
    _hasHit = false;
}

// A missing target or collider adds nothing to the sum. Without a target the result is no place to
// fly to, so FixedUpdate checks for one before it steers.
Vector3 NumberBullet::AimPosition() const {
    Vector3 aim = _landingPositionOffset;
    if (platform::Transform* target = _targetTransform.Get()) {
        aim += target->Position();
    }
    if (platform::BoxCollider* box = _targetCollider.Get()) {
        aim += box->Center();
    }
    return aim;
}

void NumberBullet::FixedUpdate() {
    if (!_isShot || !_numberBulletSettings) {
        return;
    }
    platform::Rigidbody* body = _rigidbody.Get();
    if (body == nullptr) {
        return;
    }
    const NumberBulletSettings& settings = *_numberBulletSettings;
    const float elapsed = platform::Time::GetTime() - _shootStartTime;
    if (elapsed <= settings.BulletOffTrackDuration()) {
        return;
    }
    // A target that is gone leaves the bullet on its last heading.
    if (_targetTransform.Get() == nullptr) {
        return;
    }
    // Worked out anew each tick from where the body and target are now, so a moving target is
    // followed.
    _targetVelocity = Normalized(AimPosition() - body->Position()) * settings.Speed();
    // With 0.3 s off track and 0.3 s of turning, t is 0.5 at 0.45 s and stays 1 from 0.6 s on.
    const float turn = settings.BulletLookTargetDuration();
    // A zero turn time turns at once instead of dividing by zero.
    const float t =
        turn > 0.0f ? std::clamp((elapsed - settings.BulletOffTrackDuration()) / turn, 0.0f, 1.0f)
                    : 1.0f;
    // The blend starts from the launch velocity, not the current one; otherwise each tick would
    // add to the turn already made and it would end too early.
    body->SetVelocity(SlerpVector(_initialVelocity, _targetVelocity, t));
}

void NumberBullet::OnNumberBoundsTriggerEnterHandler(platform::Collider* other,
                                                     platform::Collider* /*self*/) {
    if (other == nullptr || _hasHit) {
        return;
    }
    EnemyController* enemy = nullptr;
    // Touching anything that is not an enemy's number leaves the bullet flying.
    if (!EnemyController::TryGetComponentByNumberObj(&other->GetGameObject(), enemy)) {
        return;
    }
    TryAddDamageToEnemy(*enemy);
}

void NumberBullet::TryAddDamageToEnemy(EnemyController& enemyController) {
    // A refused hit does not set _hasHit, so the bullet stays live and a later trigger can still
    // deal its damage.
    if (!enemyController.CanAddDamage()) {
        return;
    }
    Log::Info(platform::Format("[NumberBullet.AddDamageToEnemy] enemy num: {0}",
                               enemyController.CurrentNumber()));
    // One bullet deals its damage once, even if it touches several of the enemy's colliders.
    _hasHit = true;
    platform::Rigidbody* body = _rigidbody.Get();
    OnHitEnemy.Raise(body != nullptr ? body->Position() : GetTransform().Position());
    // Set before AddDamage, so whatever reacts to the damage can already read it. It is the full
    // velocity, not a unit vector.
    if (body != nullptr) {
        enemyController.SetLastHitDirection(body->Velocity());
    }
    // Without a block the damage is zero, yet the bullet is still used up.
    NumberSetter* block = _numberSetter.Get();
    enemyController.AddDamage(block != nullptr ? block->CurrentNumber() : 0);
    GetScene().Destroy(&GetGameObject());
}

// Returns null when no template is set or it cannot be instantiated; only the second is logged.
// The puff goes under the bullet's parent, so it is not part of the object being removed.
platform::GameObject* NumberBullet::LeavePuff() {
    if (_puffTemplate.path.empty()) {
        return nullptr;
    }
    std::string error;
    platform::GameObject* puff = platform::Templates::Instantiate(GetScene(), _puffTemplate.path,
                                                                  GetTransform().Parent(), &error);
    if (puff == nullptr) {
        Log::Warning("[NumberBullet.LeavePuff] " + Name() + ": " + error);
        return nullptr;
    }
    puff->GetTransform().SetPosition(GetTransform().Position());
    return puff;
}

// Goes by the broadcast actually subscribed to, not the configured field, and does nothing when
// there is none, so it can be called repeatedly.
void NumberBullet::Unsubscribe() {
    if (auto* bounds = _subscribedBroadcast.Get()) {
        bounds->OnTriggerEnterHandler.RemoveOwner(this);
    }
    _subscribedBroadcast.Reset();
}

// The broadcast may outlive the bullet and must not keep a handler to it.
void NumberBullet::OnDestroy() {
    Unsubscribe();
}

}  // namespace Game
