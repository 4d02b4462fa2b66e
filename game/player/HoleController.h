#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "game/player/FieldBounds.h"
#include "game/player/HoleSettings.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/Impulse.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/Mesh.h"
#include "toolkit/core/Timer.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

namespace Hole {

// The movable opening in the ground. Each object stands either on the flat ground or on the
// ground-with-opening (a mesh rebuilt around the hole whenever it moves or resizes); objects
// that enter the volume over the opening are switched to the second and fall where they
// overlap it. What reaches the volume below is reported through OnSweep.
class HoleController : public platform::Component {
  public:
    // Raised with the collider that entered the sweep volume below the opening.
    platform::Event<platform::Collider*> OnSweep;

    // Sets up the ground pairs of the obstacles and the trigger handlers; the hole moves from
    // the next fixed tick on. The speed chaser is accepted for the driver's sake; the velocity
    // is applied unsmoothed.
    void Initialize(float moveSpeedChaser, platform::Transform* obstacleObjectsRootAnchor);
    void Move(const platform::Vector2& axis, const platform::Vector2& speed);
    void Stop();
    // Keeps the hole's centre inside the level's field from the next move on; a rectangle
    // without area takes the bounds away.
    void SetMoveBounds(const FieldBounds& bounds);
    const std::optional<FieldBounds>& MoveBounds() const { return _moveBounds; }

    void BeginScaleUp(int level);
    void BeginSweepScaleAnimation(int level);
    void BeginShootScaleAnimation(int level);

    platform::Vector3 WorldPosition() const;
    // The target scale of the current level, not the animated one.
    float CurrentScale() const { return _scaleAnimationTargetScale; }
    // The radius of the largest circle inside the opening at CurrentScale, in world units: what
    // a block's footprint must fit to fall. 0 without an outline.
    float OpeningRadius() const;
    platform::Transform* MoveAnchor() const;
    platform::VirtualCamera* VirtualCameraBirdEye() const { return _virtualCameraBirdEye.Get(); }
    platform::VirtualCamera* VirtualCameraForward() const { return _virtualCameraForward.Get(); }
    platform::ImpulseSource* VirtualCameraForwardImpulseSource() const {
        return _virtualCameraForwardImpulseSource.Get();
    }

    void FixedUpdate() override;
    void OnDestroy() override;

    static void Describe(platform::Fields<HoleController>& f);

  private:
    void StopScaleAnimationTimers();
    void UpdateLevelUpScaleAnimation();
    void UpdateSweepScaleAnimation();
    void UpdateShootScaleAnimation();
    void UpdateHoleTransform();
    void UpdateHoleMesh();
    void UpdateHole2D();
    void UpdateHole3DMesh();
    void UpdateMovement();
    // Drops the contacts that objects over the opening keep with the previous mesh.
    void ActiveHoleToObject(platform::Collider* collider);
    void DisActiveHoleToObject(platform::Collider* collider);
    bool IsGroundSurface(const platform::Collider& collider) const;
    void OnTriggerBoundsTriggerEnterHandler(platform::Collider* other, platform::Collider* own);
    void OnTriggerBoundsTriggerExitHandler(platform::Collider* other, platform::Collider* own);
    void OnSweepTriggerBoundsTriggerEnterHandler(platform::Collider* other,
                                                 platform::Collider* own);
    void OnSweepTriggerBoundsTriggerExitHandler(platform::Collider* other, platform::Collider* own);
    void Unsubscribe();
    // False, after one error line per operation, when a setting the hole needs is missing.
    bool HasRig(const char* operation);
    // The assigned settings, or the defaults after one error line when none are assigned.
    const HoleSettings& Settings();
    void SetRootScale(const platform::Vector3& scale);

    platform::Ref<platform::Transform> _rootAnchor;
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast>
        _sweepTriggerBoundsCollisionEventHandlersBroadcast;
    platform::Ref<platform::PolygonCollider2D> _ground2DCollider;
    platform::Ref<platform::PolygonCollider2D> _holeCollider2D;
    platform::Ref<platform::MeshCollider> _generatedMeshCollider;
    platform::Ref<platform::Collider> _groundCollider;
    platform::Ref<platform::Transform> _groundVisbleObjScaleAnchor;
    platform::Ref<platform::VirtualCamera> _virtualCameraBirdEye;
    platform::Ref<platform::VirtualCamera> _virtualCameraForward;
    platform::Ref<platform::ImpulseSource> _virtualCameraForwardImpulseSource;
    float _initialHoleScale = 0.5f;
    platform::SettingsRef<HoleSettings> _holeSettings;
    platform::Vector3 _targetVelocity{0.0f};
    std::optional<FieldBounds> _moveBounds;
    std::shared_ptr<platform::Mesh> _generatedMesh;
    std::optional<Utilities::Timer> _levelUpScaleAnimationTimer;
    std::optional<Utilities::Timer> _sweepScaleAnimationTimer;
    std::optional<Utilities::Timer> _shootScaleAnimationTimerX;
    std::optional<Utilities::Timer> _shootScaleAnimationTimerY;
    std::optional<Utilities::Timer> _shootScaleAnimationTimerZ;
    float _scaleAnimationFromScale = 0.0f;
    float _scaleAnimationTargetScale = 0.0f;
    float _shootScaleAnimationFromScaleX = 0.0f;
    float _shootScaleAnimationFromScaleY = 0.0f;
    float _shootScaleAnimationFromScaleZ = 0.0f;

    // The hole outline converted into the ground polygon's space, reused every rebuild.
    std::vector<platform::Vector2> _holePoints;
    // The hole outline as last checked, and the points cut for it: the outline itself, or its
    // convex hull when it crosses itself (a crossing outline would leave part of it filled).
    std::vector<platform::Vector2> _checkedOutline;
    std::vector<platform::Vector2> _cutOutline;
    bool _isInitialized = false;
    // The root anchor's pose the current mesh was cut for; a changed flag without a change of
    // pose (a move by zero, a scale set to its own value) needs no new mesh.
    bool _hasBuiltPose = false;
    platform::Vector3 _builtPosition{0.0f};
    platform::Quaternion _builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Vector3 _builtScale{1.0f};
    // Broadcasters subscribed to, so that destruction removes exactly those handlers.
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedTrigger;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedSweepTrigger;
    platform::LogOnce _missingRigReport;
    platform::LogOnce _missingSettingsReport;
};

}  // namespace Hole
