#pragma once
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"
#include "platform/tween/Ease.h"

namespace platform {

struct CameraBlendDefinition {
    Ease Style = Ease::InOutCubic;
    // Seconds of scaled time; 0 or less cuts.
    float Time = 0.5f;

    static void Describe(Fields<CameraBlendDefinition>& f);
};

// Sits on the object of the real Camera. Every LateUpdate it evaluates the live virtual
// camera and copies its pose and lens to the real one. When the live camera changes it eases
// from the outgoing camera (still evaluated while it stays enabled, else its last state) to
// the incoming one over the default blend. The first camera, the first one after a stretch
// without any, and a switch with blend time 0 cut. With no live camera the real camera stays
// where it was.
class CameraBrain final : public Component {
  public:
    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    // Linear progress of the running blend in [0, 1]; 1 when not blending.
    float BlendProgress() const;
    const CameraState& CurrentState() const { return state_; }
    bool HasState() const { return hasState_; }

    const CameraBlendDefinition& DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(const CameraBlendDefinition& blend) { _defaultBlend = blend; }

    // (incoming, outgoing); the outgoing camera is null for the first one.
    Event<VirtualCamera*, VirtualCamera*> CameraActivated;

    // One brain step over the given scaled time; LateUpdate calls it with the frame delta.
    void ManualUpdate(float deltaTime);
    void LateUpdate() override;

    static void Describe(Fields<CameraBrain>& f);

  private:
    void Switch(VirtualCamera* incoming, VirtualCamera* outgoing);
    void Apply();

    CameraBlendDefinition _defaultBlend;
    Ref<VirtualCamera> active_;
    bool blending_ = false;
    Ref<VirtualCamera> blendFrom_;
    CameraState blendFromState_;
    Ease blendStyle_ = Ease::InOutCubic;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraState state_;
    bool hasState_ = false;
    bool warnedNoCamera_ = false;
};

}  // namespace platform
