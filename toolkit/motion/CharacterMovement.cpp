/*
 * Turns movement requests and player input into motion. In the first two components the calls
 * record flags and targets, and FixedUpdate acts on them at the next step: one writes a velocity
 * to a rigid body, the other moves the transform part of the way toward a stored pose. Awake has
 * to run before that, since it looks up a body that was not assigned and takes the starting pose.
 * The mouse-look controller splits its work, turning the view in Update and moving the object in
 * FixedUpdate.
 */
#include "toolkit/motion/CharacterMovement.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace Utilities {

using platform::Quaternion;
using platform::Vector3;

void CharacterMovement::Describe(platform::Fields<CharacterMovement>& f) {
    using C = CharacterMovement;
    f.Field("_rigidbody", &C::_rigidbody)
        .Field("_collider", &C::_collider)
        .Field("_movePositionSpeedX", &C::_movePositionSpeedX)
        .Field("_movePositionSpeedZ", &C::_movePositionSpeedZ)
        .Field("_chasePositionSpeed", &C::_chasePositionSpeed)
        .Field("_chaseRotationSpeed", &C::_chaseRotationSpeed)
        .Field("_positionLerpRateDeltaMultiplier", &C::_positionLerpRateDeltaMultiplier);
}

void CharacterMovement::Awake() {
    _forward = GetTransform().Forward();
    // An assigned body wins; the object's own is looked up only when there is none.
    if (_rigidbody.Get() == nullptr) {
        _rigidbody = GetComponent<platform::Rigidbody>();
    }
}

// Prefers the body's pose and falls back to the transform when there is no body, as Rotation does.
Vector3 CharacterMovement::WorldPosition() const {
    const platform::Rigidbody* body = _rigidbody.Get();
    return body != nullptr ? body->Position() : GetTransform().Position();
}

Quaternion CharacterMovement::Rotation() const {
    const platform::Rigidbody* body = _rigidbody.Get();
    return body != nullptr ? body->Rotation() : GetTransform().Rotation();
}

// Turns the transform at once, while the walking itself waits for FixedUpdate. The length of the
// direction does not change the speed, because FixedUpdate reads the transform's facing and not
// this vector.
void CharacterMovement::MoveTo(const Vector3& forward) {
    _forward = forward;
    _isMove = true;
    // A zero vector has no heading to look along, so the old facing is kept and the character
    // walks that way.
    if (platform::Vec3::SqrMagnitude(forward) > 0.0f) {
        GetTransform().SetRotation(platform::Quat::LookRotation(forward));
    }
}

void CharacterMovement::SetPosition(const Vector3& position) {
    GetTransform().SetPosition(position);
}

void CharacterMovement::FixedUpdate() {
    platform::Rigidbody* body = _rigidbody.Get();
    if (body == nullptr) {
        return;
    }
    // The modes are tested in order of strength: freezing beats flying, and flying beats walking.
    // Each returns early so that the walking code below cannot overwrite the velocity.
    if (_isFreezing) {
        body->SetConstraints(platform::RigidbodyConstraints::None);
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        return;
    }
    if (_isFly) {
        body->SetConstraints(platform::RigidbodyConstraints::None);
        return;
    }
    // Locking x and z keeps the body upright while it can still turn about y.
    body->SetConstraints(platform::RigidbodyConstraints::FreezeRotationX |
                         platform::RigidbodyConstraints::FreezeRotationZ);
    // A zero facing stops the ground motion but still goes through the velocity write below, so a
    // stopped body does not slide on.
    const Vector3 facing = _isMove ? GetTransform().Forward() : Vector3(0.0f);
    // The vertical speed is passed through so that gravity and falls go on. With a facing of (0.6,
    // 0, 0.8) and both speeds at 2, the body gets x 1.2 and z 1.6.
    body->SetVelocity(Vector3{facing.x * _movePositionSpeedX, body->Velocity().y,
                              facing.z * _movePositionSpeedZ});
}

void CharactorMovement::Describe(platform::Fields<CharactorMovement>& f) {
    using C = CharactorMovement;
    f.Field("_rigidbody", &C::_rigidbody)
        .Field("_movePositionSpeedX", &C::_movePositionSpeedX)
        .Field("_movePositionSpeedZ", &C::_movePositionSpeedZ)
        .Field("_chasePositionSpeed", &C::_chasePositionSpeed)
        .Field("_chaseRotationSpeed", &C::_chaseRotationSpeed)
        .Field("_positionLerpRateDeltaMultiplier", &C::_positionLerpRateDeltaMultiplier);
}

void CharactorMovement::Awake() {
    if (_rigidbody.Get() == nullptr) {
        _rigidbody = GetComponent<platform::Rigidbody>();
    }
    // The targets start on the present pose; otherwise the first steps would pull the object
    // toward the default target. The initial pose is kept for ResetInitialTransform.
    _targetPosition = _initialPosition = GetTransform().Position();
    _targetRotation = _initialRotation = GetTransform().Rotation();
    _beforePosition = GetTransform().Position();
    _positionLerpRateChaser = TargetValueChaserV1(0.0f, 0.005f, 0.0f);
}

Vector3 CharactorMovement::Position() const {
    return GetTransform().Position();
}

Quaternion CharactorMovement::Rotation() const {
    return GetTransform().Rotation();
}

// Sets a target relative to the present position, so it has to be called again to keep the object
// going: one call with (1, 0, 0) and a speed of 1 aims one unit ahead. The y part of the direction
// is ignored.
void CharactorMovement::Move(const Vector3& forward) {
    _isMove = true;
    _targetPosition = Position() + Vector3{forward.x * _movePositionSpeedX, 0.0f,
                                           forward.z * _movePositionSpeedZ};
    // The angle is measured from the x axis toward z, while yaw is measured from z toward x, hence
    // 90 - a. Forward (0, 0, 1) gives a 90 and yaw 0; (1, 0, 0) gives a 0 and yaw 90.
    float a = std::atan2(forward.z, forward.x) * platform::Mathf::Rad2Deg;
    if (a < 0.0f) {
        a += 360.0f;
    }
    _targetRotation = platform::Quat::AngleAxis(90.0f - a, platform::Vec3::Up);
}

// Moves the target along with the object, or the next FixedUpdate would glide it back toward the
// old one. SetRotation and ResetInitialTransform do the same for what they set.
void CharactorMovement::SetPosition(const Vector3& position) {
    GetTransform().SetPosition(position);
    _targetPosition = position;
}

void CharactorMovement::SetRotation(const Quaternion& rotation) {
    GetTransform().SetRotation(rotation);
    _targetRotation = rotation;
}

void CharactorMovement::ResetInitialTransform() {
    GetTransform().SetPositionAndRotation(_initialPosition, _initialRotation);
    _targetPosition = _initialPosition;
    _targetRotation = _initialRotation;
}

void CharactorMovement::FixedUpdate() {
    if (!_needsUpdate) {
        return;
    }
    // Stopping leaves the target position alone and only aims the rate at 0, so the object coasts
    // to a halt instead of stopping dead. Both settings are passed on each step, so changes to
    // them apply while running.
    _positionLerpRateChaser.SetTargetValue(_isMove ? _chasePositionSpeed : 0.0f);
    _positionLerpRateChaser.SetDeltaMultiplier(_positionLerpRateDeltaMultiplier);
    _positionLerpRateChaser.Update();
    const float rate = platform::Mathf::Clamp01(_positionLerpRateChaser.GetCurrentValue());

    platform::Transform& t = GetTransform();
    // Only the yaw is carried over, which drops any pitch or roll before turning toward the
    // target.
    const Quaternion heading = platform::Quat::Euler(0.0f, t.EulerAngles().y, 0.0f);
    const Quaternion turned = platform::Quat::Slerp(heading, _targetRotation, _chaseRotationSpeed);
    _velocity = t.Position() - _beforePosition;
    const Vector3 p = t.Position();
    // Covers a share of what is left, not a fixed distance: at rate 0.5, a target 1 unit away is
    // approached by 0.5 and then by 0.25 if it is not moved.
    t.SetPositionAndRotation(p + (_targetPosition - p) * rate, turned);
    _beforePosition = t.Position();
}

void FPSController::Describe(platform::Fields<FPSController>& f) {
    using C = FPSController;
    f.Field("speed", &C::speed)
        .Field("cam", &C::cam)
        .Field("Xsensityvity", &C::Xsensityvity)
        .Field("Ysensityvity", &C::Ysensityvity)
        .Field("cursorLock", &C::cursorLock)
        .Field("minX", &C::minX)
        .Field("maxX", &C::maxX);
}

// Starts from the rotations already set, so the first Update does not snap the view.
void FPSController::Awake() {
    if (platform::GameObject* camera = cam.Get()) {
        cameraRot = camera->GetTransform().LocalRotation();
    }
    characterRot = GetTransform().LocalRotation();
}

void FPSController::Update() {
    // The sensitivities go by the axis turned about, not the mouse axis: sideways motion turns
    // about y and uses Ysensityvity.
    const float mouseX = platform::Input::GetAxis("Mouse X") * Ysensityvity;
    const float mouseY = platform::Input::GetAxis("Mouse Y") * Xsensityvity;
    // Pitch goes to the camera and yaw to the object itself. Keeping them in two rotations stops
    // them from mixing into roll.
    cameraRot = cameraRot * platform::Quat::AngleAxis(-mouseY, platform::Vec3::Right);
    characterRot = characterRot * platform::Quat::AngleAxis(mouseX, platform::Vec3::Up);
    // ClampRotation returns a quaternion that is not of unit length, so it is normalised before it
    // is stored and multiplied again.
    cameraRot = glm::normalize(ClampRotation(cameraRot));
    if (platform::GameObject* camera = cam.Get()) {
        camera->GetTransform().SetLocalRotation(cameraRot);
    }
    GetTransform().SetLocalRotation(characterRot);
}

void FPSController::FixedUpdate() {
    x = platform::Input::GetAxisRaw("Horizontal") * speed;
    z = platform::Input::GetAxisRaw("Vertical") * speed;
    const platform::GameObject* camera = cam.Get();
    if (camera == nullptr) {
        return;
    }
    const platform::Transform& view = camera->GetTransform();
    // The speed is a distance per fixed step: 0.1 with the axis at 1 moves 0.1 units each step.
    // The camera's forward includes its pitch, so looking up also moves the object up.
    GetTransform().SetPosition(GetTransform().Position() + view.Forward() * z + view.Right() * x);
}

Quaternion FPSController::ClampRotation(Quaternion q) const {
    // A half turn about an axis in the x-z plane has w 0: nothing to divide by, so the pitch
    // is taken as the largest allowed.
    if (std::abs(q.w) < 1e-6f) {
        q.w = 1e-6f;
    }
    // With w scaled to 1, x is the tangent of half the pitch, so the angle can be read with atan,
    // clamped and written back with tan. A pure pitch of 100 degrees has x 1.19; with maxX at 90
    // it is cut to 90 and x becomes 1.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    const float pitch =
        platform::Mathf::Clamp(2.0f * platform::Mathf::Rad2Deg * std::atan(q.x), minX, maxX);
    q.x = std::tan(0.5f * platform::Mathf::Deg2Rad * pitch);
    return q;
}

void FPSController::UpdateCursorLock() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
        cursorLock = false;
        platform::Input::SetCursorLockState(platform::CursorLockMode::None);
    } else if (platform::Input::GetMouseButton(0)) {
        cursorLock = true;
        platform::Input::SetCursorLockState(platform::CursorLockMode::Locked);
    } else {
        // Applies the remembered choice again on each call, so the lock outlasts the click that
        // set it.
        platform::Input::SetCursorLockState(cursorLock ? platform::CursorLockMode::Locked
                                                       : platform::CursorLockMode::None);
    }
}

}  // namespace Utilities
