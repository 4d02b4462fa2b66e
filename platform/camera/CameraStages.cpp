/*
 * Two pipeline stages that edit the same CameraState in turn: the follow stage writes the raw
 * position, and the aim stage then derives the raw orientation from that position, so it relies on
 * the Body-before-Aim order of VirtualCamera::UpdateCameraState.
 */
#include "platform/camera/CameraStages.h"

#include "platform/assets/Fields.h"

namespace platform {

void CameraFollowOffset::Describe(Fields<CameraFollowOffset>& f) {
    f.Field("_followOffset", &CameraFollowOffset::_followOffset)
        .Field("_bindingMode", &CameraFollowOffset::_bindingMode);
}

void CameraComposer::Describe(Fields<CameraComposer>& f) {
    f.Field("_aimMode", &CameraComposer::_aimMode)
        .Field("_lookAtOffset", &CameraComposer::_lookAtOffset);
}

void CameraFollowOffset::MutateCameraState(VirtualCamera& camera, CameraState& state,
                                           float /*deltaTime*/) {
    Transform* target = camera.Follow();
    if (target == nullptr) {
        return;
    }
    // With the offset (0, 0, -10) and a target turned 180 degrees about y, TargetLocal puts the
    // camera at +10 along world z, World at -10.
    const Vector3 offset = _bindingMode == FollowBinding::TargetLocal
                               ? target->Rotation() * _followOffset
                               : _followOffset;
    state.rawPosition = target->Position() + offset;
}

void CameraComposer::MutateCameraState(VirtualCamera& /*camera*/, CameraState& state,
                                       float /*deltaTime*/) {
    if (_aimMode == AimMode::KeepRotation || !state.hasLookAt) {
        return;
    }
    const Vector3 direction = state.referenceLookAt + _lookAtOffset - state.rawPosition;
    // A direction shorter than 1e-5 has no dependable heading to build a rotation from.
    if (Vec3::SqrMagnitude(direction) < 1e-10f) {
        return;
    }
    state.rawOrientation = Quat::LookRotation(direction, state.referenceUp);
}

}  // namespace platform
