#pragma once
#include "platform/camera/VirtualCamera.h"

namespace platform {

// How a follow offset is read: in world axes, or in the follow target's own axes (its
// rotation only; the target's scale does not stretch the offset).
enum class FollowBinding { World = 0, TargetLocal = 1 };

// Body stage: keeps the camera at a fixed offset from its follow target. Without a target the
// camera stays where its object is.
class CameraFollowOffset final : public CameraStageComponent {
  public:
    CameraStage Stage() const override { return CameraStage::Body; }
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;

    const Vector3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const Vector3& offset) { _followOffset = offset; }
    FollowBinding Binding() const { return _bindingMode; }
    void SetBinding(FollowBinding binding) { _bindingMode = binding; }

    static void Describe(Fields<CameraFollowOffset>& f);

  private:
    Vector3 _followOffset{0.0f, 0.0f, -10.0f};
    FollowBinding _bindingMode = FollowBinding::World;
};

enum class AimMode { LookAtTarget = 0, KeepRotation = 1 };

// Aim stage: turns the camera towards its look-at target (plus a world offset), up kept as
// close to world up as possible; or leaves the rotation of the camera's object alone. Without
// a target, or with the target on the camera itself, the rotation is kept.
class CameraComposer final : public CameraStageComponent {
  public:
    CameraStage Stage() const override { return CameraStage::Aim; }
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;

    AimMode Mode() const { return _aimMode; }
    void SetMode(AimMode mode) { _aimMode = mode; }
    const Vector3& LookAtOffset() const { return _lookAtOffset; }
    void SetLookAtOffset(const Vector3& offset) { _lookAtOffset = offset; }

    static void Describe(Fields<CameraComposer>& f);

  private:
    AimMode _aimMode = AimMode::LookAtTarget;
    Vector3 _lookAtOffset{0.0f};
};

}  // namespace platform
