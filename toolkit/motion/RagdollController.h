#pragma once
// Ragdolls and limb IK for articulated characters.
// RagdollController switches the bodies and colliders under its object between physics (ragdoll
// on) and kinematic triggers (off), and the animator off while the ragdoll is on.
// RagdollAnimationBlender places each bone of a visible skeleton between the same-named bones
// of a physics ragdoll and of an animated copy, by a blend rate.
// HumanoidIKController sets an animator's IK goals and hints from target objects in every IK
// pass.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Utilities {

class RagdollController : public platform::Component {
  public:
    platform::Rigidbody* RootBody() const { return _rootBody.Get(); }
    const std::vector<platform::Ref<platform::Rigidbody>>& Bodies() const { return _rigidbodies; }
    const std::vector<platform::Ref<platform::Collider>>& Colliders() const { return _colliders; }
    platform::Animator* GetAnimator() const { return _animator.Get(); }
    void SetAnimator(platform::Animator* animator) { _animator = animator; }

    // Collects every body and every collider on this object and below, this object first.
    void Initialize();
    // Body i with collider i; the skeleton has one collider per body, in the same order. A body
    // without its collider gets null.
    void EachExec(const std::function<void(platform::Rigidbody*, platform::Collider*)>& func);
    void EnabledRagdoll(bool flag);

    static void Describe(platform::Fields<RagdollController>& f);

  private:
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::Rigidbody> _rootBody;
    std::vector<platform::Ref<platform::Rigidbody>> _rigidbodies;
    std::vector<platform::Ref<platform::Collider>> _colliders;
};

class RagdollAnimationBlender : public platform::Component {
  public:
    struct TransformSyncTargets {
        platform::Ref<platform::Transform> TargetTransform;
        platform::Ref<platform::Transform> RagdollTransform;
        platform::Ref<platform::Transform> AnimationTransform;
    };

    float BlendRate() const { return _blendRate; }
    void SetBlendRate(float rate) { _blendRate = rate; }
    const std::vector<TransformSyncTargets>& SyncTargets() const { return _transformSyncTargets; }

    void Init();

    static void Describe(platform::Fields<RagdollAnimationBlender>& f);
    void FixedUpdate() override;

  private:
    platform::Ref<RagdollController> _visibleMeshRagdollController;
    platform::Ref<platform::Transform> _visibleMeshBoneRoot;
    platform::Ref<RagdollController> _targetRagdollController;
    platform::Ref<platform::Transform> _targetRagdollBoneRoot;
    platform::Ref<platform::Animator> _targetAnimator;
    platform::Ref<RagdollController> _targetAnimatorRagdollController;
    platform::Ref<platform::Transform> _targetAnimationBoneRoot;
    float _blendRate = 0.0f;
    std::vector<TransformSyncTargets> _transformSyncTargets;
};

struct IKControlInfo {
    platform::AvatarIKGoal AvatorIKGoal = platform::AvatarIKGoal::LeftFoot;
    platform::Ref<platform::Transform> IKGoalTarget;
    float PositionWeight = 1.0f;
    float RotationWeight = 1.0f;
    platform::AvatarIKHint AvatorIKHint = platform::AvatarIKHint::LeftKnee;
    platform::Ref<platform::Transform> IKHintTarget;
    float HintPositionWeight = 1.0f;
    static void Describe(platform::Fields<IKControlInfo>& f);
};

class HumanoidIKController : public platform::Component {
  public:
    static constexpr std::int32_t IK_CONTROL_INFOS_SIZE = 4;

    const std::vector<IKControlInfo>& IKControlInfos() const { return _ikControlInfos; }
    void SetIKControlInfos(std::vector<IKControlInfo> infos) { _ikControlInfos = std::move(infos); }
    // The first entry with that goal, or that hint, gets the target; no match does nothing.
    void SetIKTarget(platform::AvatarIKGoal goal, platform::Transform* goalTarget);
    void SetIKHintTarget(platform::AvatarIKHint hint, platform::Transform* hintTarget);
    // The animator's IK pass calls it.
    void OnAnimatorIK(std::int32_t layerIndex);

    static void Describe(platform::Fields<HumanoidIKController>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<IKControlInfo> _ikControlInfos;
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::Animator> subscribed_;
};

}  // namespace Utilities
