/*
 * Smooths a camera's movement by placing two proxy transforms between it and the objects it should
 * track. Awake hands the proxies to the camera and puts them on their targets; after that each
 * UpdateChasers call passes the target positions through the chasers and writes the results to the
 * proxies. Despite their names, _realFollowTarget and _realLookAtTarget are the proxies, while
 * _followTarget and _lookAtTarget are the objects being tracked.
 */
#include "toolkit/effects/VirtualCameraController.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Utilities {

using platform::Transform;

void VirtualCameraController::Describe(platform::Fields<VirtualCameraController>& f) {
    f.Field("_virtualCamera", &VirtualCameraController::_virtualCamera)
        .Field("_followTarget", &VirtualCameraController::_followTarget)
        .Field("_lookAtTarget", &VirtualCameraController::_lookAtTarget)
        .Field("_realFollowTarget", &VirtualCameraController::_realFollowTarget)
        .Field("_realLookAtTarget", &VirtualCameraController::_realLookAtTarget)
        .Field("_followChaserDeltaMultiplier",
               &VirtualCameraController::_followChaserDeltaMultiplier)
        .Field("_lookAtChaserDeltaMultiplier",
               &VirtualCameraController::_lookAtChaserDeltaMultiplier);
}

namespace {
// The multiplier and target are handed over again before each Update, so a moving target or a
// changed field counts from the next step. With either transform missing nothing is touched and
// the proxy stays where it is.
void StepChaser(TargetValueChaserV3& chaser, float multiplier, const Transform* target,
                Transform* proxy) {
    if (target == nullptr || proxy == nullptr) {
        return;
    }
    chaser.SetDeltaMultiplier(multiplier);
    chaser.SetTargetValue(target->Position());
    chaser.Update();
    proxy->SetPosition(chaser.GetCurrentValue());
}

// Puts the proxy straight on its target and gives the chaser the same position, so the camera does
// not begin with a glide from somewhere else.
void StartChaser(TargetValueChaserV3& chaser, const Transform* target, Transform* proxy) {
    if (target == nullptr || proxy == nullptr) {
        return;
    }
    proxy->SetPosition(target->Position());
    chaser.Sync(target->Position());
    chaser.Update();
}
}  // namespace

void VirtualCameraController::Awake() {
    const struct {
        const char* field;
        bool present;
    } required[] = {
        {"_virtualCamera", static_cast<bool>(_virtualCamera)},
        {"_followTarget", static_cast<bool>(_followTarget)},
        {"_lookAtTarget", static_cast<bool>(_lookAtTarget)},
        {"_realFollowTarget", static_cast<bool>(_realFollowTarget)},
        {"_realLookAtTarget", static_cast<bool>(_realLookAtTarget)},
    };
    // A missing reference is reported but does not end Awake; the null checks further down skip
    // just the part that needs it.
    for (const auto& r : required) {
        if (!r.present) {
            platform::Log::Error(platform::Format(
                "[VirtualCameraController.Awake] '{0}': {1} is not set; that part stays still",
                Name(), r.field));
        }
    }

    if (platform::VirtualCamera* camera = _virtualCamera.Get()) {
        _cameraFollowBody = platform::Ref<platform::CameraFollowOffset>(
            camera->GetComponent<platform::CameraFollowOffset>());
        _cameraComposer = platform::Ref<platform::CameraComposer>(
            camera->GetComponent<platform::CameraComposer>());
        // The camera is tied to the proxies, not the targets, so later target changes need no call
        // on the camera.
        camera->SetFollow(_realFollowTarget.Get());
        camera->SetLookAt(_realLookAtTarget.Get());
    }
    StartChaser(_followPositionChaser, _followTarget.Get(), _realFollowTarget.Get());
    StartChaser(_lookAtPositionChaser, _lookAtTarget.Get(), _realLookAtTarget.Get());
}

void VirtualCameraController::SetFollowTarget(Transform* followTarget) {
    _followTarget = platform::Ref<Transform>(followTarget);
}

void VirtualCameraController::SetLookAtTarget(Transform* lookAtTarget) {
    _lookAtTarget = platform::Ref<Transform>(lookAtTarget);
}

// The proxies are not moved here; they glide to the shared target over the following steps.
void VirtualCameraController::Stop(Transform* target) {
    SetFollowTarget(target);
    SetLookAtTarget(target);
}

void VirtualCameraController::UpdateChasers(bool /*isSync*/) {
    StepChaser(_followPositionChaser, _followChaserDeltaMultiplier, _followTarget.Get(),
               _realFollowTarget.Get());
    StepChaser(_lookAtPositionChaser, _lookAtChaserDeltaMultiplier, _lookAtTarget.Get(),
               _realLookAtTarget.Get());
}

}  // namespace Utilities
