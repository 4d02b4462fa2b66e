/*
 * Evaluates virtual cameras and decides which one is live. An evaluation passes one local
 * CameraState through the object's stages and extensions, then stores it and writes the raw pose
 * back to the transform, which is where the next evaluation starts. Cameras join the scene's
 * VirtualCameraSystem in OnEnable and leave it in OnDisable. The live camera is worked out at each
 * query from priorities and stamps, so no cached choice can go stale.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <array>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
    f.Field("_priority", &VirtualCamera::_priority)
        .Field("_follow", &VirtualCamera::_follow)
        .Field("_lookAt", &VirtualCamera::_lookAt)
        .Field("_lens", &VirtualCamera::_lens);
}

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again must not renew the stamp, or a repeated call would keep
    // winning ties.
    if (priority == _priority) {
        return;
    }
    _priority = priority;
    // A disabled camera needs no stamp now, since Add gives it a new one when it is enabled.
    if (IsActiveAndEnabled()) {
        GetScene().GetOrAddSystem<VirtualCameraSystem>()->Touch(*this);
    }
}

void VirtualCamera::SetLens(const LensSettings& lens) {
    if (!lens.IsValid()) {
        Log::Error(Format(
            "[VirtualCamera.SetLens] '{0}': field of view {1} must lie in (0, 180) and clip planes "
            "{2}..{3} need 0 < near < far; lens kept",
            Name(), lens.FieldOfView, lens.NearClipPlane, lens.FarClipPlane));
        return;
    }
    _lens = lens;
}

void VirtualCamera::Awake() {
    // Describe exposes _lens directly, so a value loaded that way has not passed the check in
    // SetLens.
    if (!_lens.IsValid()) {
        Log::Error(
            Format("[VirtualCamera.Awake] '{0}': invalid lens (field of view {1}, clip "
                   "planes {2}..{3}); the default lens is used",
                   Name(), _lens.FieldOfView, _lens.NearClipPlane, _lens.FarClipPlane));
        _lens = LensSettings{};
    }
    // Gives State() the object's own pose and lens before the first UpdateCameraState.
    state_.lens = _lens;
    state_.rawPosition = GetTransform().Position();
    state_.rawOrientation = GetTransform().Rotation();
}

void VirtualCamera::OnEnable() {
    GetScene().GetOrAddSystem<VirtualCameraSystem>()->Add(*this);
}

void VirtualCamera::OnDisable() {
    // Looks the system up without creating it, as a missing system has no entry to remove.
    if (auto* system = GetScene().GetSystem<VirtualCameraSystem>()) {
        system->Remove(*this);
    }
}

bool VirtualCamera::IsLive() const {
    auto* system = GetScene().GetSystem<VirtualCameraSystem>();
    return system != nullptr && system->LiveCamera() == this;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    Transform& transform = GetTransform();
    // A fresh state starts with zero corrections, so those of the last evaluation do not add up.
    CameraState state;
    state.lens = _lens;
    state.rawPosition = transform.Position();
    state.rawOrientation = transform.Rotation();
    if (Transform* lookAt = LookAt()) {
        state.hasLookAt = true;
        state.referenceLookAt = lookAt->Position();
    }

    // Both lists are gathered once per evaluation, so a component added by a stage takes part from
    // the next one.
    const std::vector<CameraStageComponent*> stages =
        GetGameObject().GetComponents<CameraStageComponent>();
    const std::vector<CameraExtension*> extensions =
        GetGameObject().GetComponents<CameraExtension>();
    auto tellExtensions = [&](CameraStage stage) {
        for (CameraExtension* extension : extensions) {
            if (extension->Enabled()) {
                extension->PostPipelineStage(*this, stage, state, deltaTime);
            }
        }
    };
    // Components of the same stage run in list order, each seeing the state left by the one
    // before. Extensions are told of a stage even when no component ran in it.
    for (CameraStage stage : {CameraStage::Body, CameraStage::Aim, CameraStage::Noise}) {
        for (CameraStageComponent* component : stages) {
            if (component->Enabled() && component->Stage() == stage) {
                component->MutateCameraState(*this, state, deltaTime);
            }
        }
        tellExtensions(stage);
    }
    // Finalize runs no stage components; it is the extensions' last chance to change the state.
    tellExtensions(CameraStage::Finalize);

    state_ = state;
    transform.SetPositionAndRotation(state.rawPosition, state.rawOrientation);
}

void VirtualCameraSystem::Add(VirtualCamera& camera) {
    // Removing first keeps a camera from being listed twice, and also drops references that have
    // died.
    Remove(camera);
    cameras_.emplace_back(&camera);
    camera.stamp_ = nextStamp_++;
}

void VirtualCameraSystem::Remove(VirtualCamera& camera) {
    std::erase_if(cameras_, [&camera](const Ref<VirtualCamera>& c) {
        return c.Get() == nullptr || c.Get() == &camera;
    });
}

void VirtualCameraSystem::Touch(VirtualCamera& camera) {
    camera.stamp_ = nextStamp_++;
}

VirtualCamera* VirtualCameraSystem::LiveCamera() const {
    VirtualCamera* live = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras_) {
        VirtualCamera* camera = ref.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled()) {
            continue;
        }
        // Stamps come from one rising counter, so the larger is the newer. With priority/stamp
        // pairs 10/3, 10/5 and 5/9, the camera with 10/5 is live.
        if (live == nullptr || camera->_priority > live->_priority ||
            (camera->_priority == live->_priority && camera->stamp_ > live->stamp_)) {
            live = camera;
        }
    }
    return live;
}

std::vector<VirtualCamera*> VirtualCameraSystem::Cameras() const {
    std::vector<VirtualCamera*> found;
    for (const Ref<VirtualCamera>& ref : cameras_) {
        if (VirtualCamera* camera = ref.Get()) {
            found.push_back(camera);
        }
    }
    return found;
}

}  // namespace platform
