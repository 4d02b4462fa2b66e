#pragma once
// Movement components that drive one object's rigid body or transform on the fixed-step tick.
// CharacterMovement walks a body by its velocity along the object's facing, with fly and freeze
// modes; CharactorMovement glides a body toward a target position and heading at an approach
// rate that eases in and out; FPSController is mouse look with a clamped pitch and movement
// along the camera's axes.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/core/TargetValueChaser.h"

namespace Utilities {

class CharacterMovement : public platform::Component {
  public:
    platform::Collider* GetCollider() const { return _collider.Get(); }
    platform::Rigidbody* Body() const { return _rigidbody.Get(); }
    platform::Vector3 WorldPosition() const;
    platform::Quaternion Rotation() const;
    bool IsMove() const { return _isMove; }

    // Faces the direction and walks along the facing.
    void MoveTo(const platform::Vector3& forward);
    // A stopped character halts along the ground; it keeps falling.
    void Stop() { _isMove = false; }
    // Both for good: nothing clears them.
    void Fly() { _isFly = true; }
    void Freeze() { _isFreezing = true; }
    void SetPosition(const platform::Vector3& position);

    static void Describe(platform::Fields<CharacterMovement>& f);
    void Awake() override;
    void FixedUpdate() override;

  private:
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<platform::Collider> _collider;
    float _movePositionSpeedX = 1.0f;
    float _movePositionSpeedZ = 1.0f;
    float _chasePositionSpeed = 0.0f;
    float _chaseRotationSpeed = 0.0f;
    float _positionLerpRateDeltaMultiplier = 0.0f;
    bool _isMove = false;
    bool _isFly = false;
    bool _isFreezing = false;
    platform::Vector3 _forward{0.0f, 0.0f, 1.0f};
};

class CharactorMovement : public platform::Component {
  public:
    platform::Rigidbody* Body() const { return _rigidbody.Get(); }
    const platform::Vector3& Velocity() const { return _velocity; }
    platform::Vector3 Position() const;
    platform::Quaternion Rotation() const;
    const platform::Vector3& TargetPosition() const { return _targetPosition; }
    const platform::Quaternion& TargetRotation() const { return _targetRotation; }
    float ApproachRate() const { return _positionLerpRateChaser.GetCurrentValue(); }

    void Move(const platform::Vector3& forward);
    void Stop() { _isMove = false; }
    void SetPosition(const platform::Vector3& position);
    void SetRotation(const platform::Quaternion& rotation);
    void ResetInitialTransform();
    void SetNeedsUpdate(bool flag) { _needsUpdate = flag; }

    static void Describe(platform::Fields<CharactorMovement>& f);
    void Awake() override;
    void FixedUpdate() override;

  private:
    platform::Ref<platform::Rigidbody> _rigidbody;
    float _movePositionSpeedX = 1.0f;
    float _movePositionSpeedZ = 1.0f;
    float _chasePositionSpeed = 0.5f;
    float _chaseRotationSpeed = 0.2f;
    float _positionLerpRateDeltaMultiplier = 0.1f;
    platform::Vector3 _targetPosition{0.0f};
    platform::Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Vector3 _initialPosition{0.0f};
    platform::Quaternion _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Vector3 _velocity{0.0f};
    TargetValueChaserV1 _positionLerpRateChaser{0.0f, 0.005f, 0.0f};
    bool _isMove = false;
    platform::Vector3 _beforePosition{0.0f};
    bool _needsUpdate = true;
};

class FPSController : public platform::Component {
  public:
    // Escape frees the cursor, holding the first mouse button locks it; nothing calls it on its
    // own.
    void UpdateCursorLock();
    // Pitch about x clamped to minX..maxX; the result has w 1 (normalise before use).
    platform::Quaternion ClampRotation(platform::Quaternion q) const;
    bool CursorLock() const { return cursorLock; }

    static void Describe(platform::Fields<FPSController>& f);
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    float x = 0.0f;
    float z = 0.0f;
    float speed = 0.1f;
    platform::Ref<platform::GameObject> cam;
    platform::Quaternion cameraRot{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Quaternion characterRot{1.0f, 0.0f, 0.0f, 0.0f};
    float Xsensityvity = 3.0f;
    float Ysensityvity = 3.0f;
    bool cursorLock = true;
    float minX = -90.0f;
    float maxX = 90.0f;
};

}  // namespace Utilities
