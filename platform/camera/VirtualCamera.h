#pragma once
#include <cstdint>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/camera/CameraState.h"
#include "platform/core/Scene.h"

namespace platform {

class VirtualCamera;

// A stage of a virtual camera's pipeline (the body places it, the aim turns it, noise shakes
// it). Lives on the virtual camera's object; disabled stages are skipped.
class CameraStageComponent : public Component {
  public:
    virtual CameraStage Stage() const = 0;
    virtual void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) = 0;
};

// Hears about every stage of the pipeline of the virtual camera on its object, after the
// stage ran (Body, Aim, Noise, then Finalize), and may change the state.
class CameraExtension : public Component {
  public:
    virtual void PostPipelineStage(VirtualCamera& camera, CameraStage stage, CameraState& state,
                                   float deltaTime) = 0;
};

// A camera that is not drawn through itself: it computes a state each time the brain asks,
// and the brain copies the state of the live one (the highest enabled priority) to the real
// camera. Without stages the state is the object's own pose. After each evaluation the raw
// pose is written back to the object, so the scene shows where the camera is.
class VirtualCamera final : public Component {
  public:
    int Priority() const { return _priority; }
    // A change also makes this camera the newest among those of equal priority.
    void SetPriority(int priority);

    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow = Ref<Transform>(target); }
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt = Ref<Transform>(target); }

    const LensSettings& Lens() const { return _lens; }
    // A lens outside the camera's limits is refused with an error.
    void SetLens(const LensSettings& lens);

    // Runs the pipeline once and keeps the result.
    void UpdateCameraState(float deltaTime);
    const CameraState& State() const { return state_; }
    // The highest enabled priority in the scene; among equals the one enabled or re-prioritised
    // last.
    bool IsLive() const;
    std::uint64_t ActivationStamp() const { return stamp_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<VirtualCamera>& f);

  private:
    friend class VirtualCameraSystem;
    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    LensSettings _lens;
    CameraState state_;
    std::uint64_t stamp_ = 0;
};

// The enabled virtual cameras of a scene.
class VirtualCameraSystem final : public SceneSystem {
  public:
    explicit VirtualCameraSystem(Scene& /*scene*/) {}

    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Touch(VirtualCamera& camera);
    VirtualCamera* LiveCamera() const;
    std::vector<VirtualCamera*> Cameras() const;

  private:
    std::vector<Ref<VirtualCamera>> cameras_;
    std::uint64_t nextStamp_ = 1;
};

}  // namespace platform
