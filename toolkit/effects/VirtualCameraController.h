#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/CameraStages.h"
#include "platform/camera/VirtualCamera.h"
#include "toolkit/core/TargetValueChaser.h"

namespace Utilities {

// Makes a virtual camera glide: the camera follows and looks at two proxy points, and every
// fixed step the proxies close a fraction of their gap to the real targets.
class VirtualCameraController final : public platform::Component {
  public:
    // New real targets; the proxies glide to them.
    void SetFollowTarget(platform::Transform* followTarget);
    void SetLookAtTarget(platform::Transform* lookAtTarget);
    // Both real targets become target.
    void Stop(platform::Transform* target);
    // One smoothing step; isSync changes nothing.
    void UpdateChasers(bool isSync = false);

    platform::Transform* FollowTarget() const { return _followTarget.Get(); }
    platform::Transform* LookAtTarget() const { return _lookAtTarget.Get(); }

    void Awake() override;
    void FixedUpdate() override { UpdateChasers(); }

    static void Describe(platform::Fields<VirtualCameraController>& f);

  private:
    platform::Ref<platform::VirtualCamera> _virtualCamera;
    platform::Ref<platform::Transform> _followTarget;
    platform::Ref<platform::Transform> _lookAtTarget;
    platform::Ref<platform::Transform> _realFollowTarget;
    platform::Ref<platform::Transform> _realLookAtTarget;
    float _followChaserDeltaMultiplier = 0.1f;
    float _lookAtChaserDeltaMultiplier = 0.1f;
    TargetValueChaserV3 _followPositionChaser{platform::Vec3::Zero, 0.005f, platform::Vec3::Zero};
    TargetValueChaserV3 _lookAtPositionChaser{platform::Vec3::Zero, 0.005f, platform::Vec3::Zero};
    platform::Ref<platform::CameraFollowOffset> _cameraFollowBody;
    platform::Ref<platform::CameraComposer> _cameraComposer;
};

}  // namespace Utilities
