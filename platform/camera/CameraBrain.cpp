/*
 * Drives the real camera from whichever virtual camera the scene's system reports as live. Each
 * step first detects a change of live camera and sets up a blend or a cut, then evaluates the
 * cameras involved, mixes their states and writes the result to the transform and lens. The last
 * mixed state is kept between steps, because the next blend starts from it.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace platform {

void CameraBlendDefinition::Describe(Fields<CameraBlendDefinition>& f) {
    f.Field("Style", &CameraBlendDefinition::Style).Field("Time", &CameraBlendDefinition::Time);
}

void CameraBrain::Describe(Fields<CameraBrain>& f) {
    f.Field("_defaultBlend", &CameraBrain::_defaultBlend);
}

namespace {
bool Evaluable(VirtualCamera* camera) {
    return camera != nullptr && camera->IsActiveAndEnabled();
}
}  // namespace

// Linear in time, whereas the view itself follows the eased weight.
float CameraBrain::BlendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) {
        return 1.0f;
    }
    return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::LateUpdate() {
    ManualUpdate(Time::DeltaTime());
}

void CameraBrain::Switch(VirtualCamera* incoming, VirtualCamera* outgoing) {
    // A destroyed outgoing camera still blends out from its last state; after a stretch with no
    // live camera at all the next one cuts in.
    const bool canBlend =
        hasState_ && incoming != nullptr && active_.WasSet() && _defaultBlend.Time > 0.0f;
    if (canBlend) {
        // Mid-blend the blend so far is the new starting point, so the view never jumps.
        blendFrom_ = blending_ ? Ref<VirtualCamera>() : Ref<VirtualCamera>(outgoing);
        // Still the result of the previous step, as Switch runs before the new state is computed.
        // It stays the starting point when the outgoing camera cannot be evaluated.
        blendFromState_ = state_;
        blendStyle_ = _defaultBlend.Style;
        blendElapsed_ = 0.0f;
        // Copied, so changing the default blend later leaves the running one alone.
        blendDuration_ = _defaultBlend.Time;
        blending_ = true;
    } else {
        blending_ = false;
        blendFrom_.Reset();
    }
    active_ = Ref<VirtualCamera>(incoming);
    // Raised after the fields are set, so handlers already see the new active camera. Incoming is
    // null when the live camera goes away.
    CameraActivated.Raise(incoming, outgoing);
}

void CameraBrain::ManualUpdate(float deltaTime) {
    auto* system = GetScene().GetSystem<VirtualCameraSystem>();
    VirtualCamera* live = system != nullptr ? system->LiveCamera() : nullptr;
    VirtualCamera* previous = active_.Get();
    if (live != previous) {
        Switch(live, previous);
    }
    if (live == nullptr) {
        return;
    }

    live->UpdateCameraState(deltaTime);
    const CameraState& target = live->State();
    if (blending_) {
        // The step that switches also counts: with a 0.5 s blend and a 0.1 s delta, the first view
        // is already at 0.2 of the time.
        blendElapsed_ += deltaTime;
        if (VirtualCamera* from = blendFrom_.Get(); Evaluable(from)) {
            from->UpdateCameraState(deltaTime);
            blendFromState_ = from->State();
        }
        // Tested before mixing, so the last step uses the target exactly and the fraction below
        // stays under 1.
        if (blendElapsed_ >= blendDuration_) {
            blending_ = false;
            blendFrom_.Reset();
        }
    }
    if (blending_) {
        const float weight = EaseValue(blendStyle_, blendElapsed_ / blendDuration_);
        state_ = CameraState::Lerp(blendFromState_, target, weight);
    } else {
        state_ = target;
    }
    hasState_ = true;
    Apply();
}

void CameraBrain::Apply() {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        if (!warnedNoCamera_) {
            Log::Warning(Format(
                "[CameraBrain.LateUpdate] '{0}' has no Camera on its object; nothing is driven",
                Name()));
            // Apply runs on every step with a live camera, so the flag limits the warning to one
            // per brain.
            warnedNoCamera_ = true;
        }
        return;
    }
    GetTransform().SetPositionAndRotation(state_.FinalPosition(), state_.FinalOrientation());
    // Without a valid lens the pose is still applied and the real camera keeps its own field of
    // view and clip planes.
    if (state_.lens.IsValid()) {
        camera->SetFieldOfView(state_.lens.FieldOfView);
        camera->SetClipPlanes(state_.lens.NearClipPlane, state_.lens.FarClipPlane);
    }
}

}  // namespace platform
