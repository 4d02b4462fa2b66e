/*
 * Drives characters by physics, by animation, or by a blend of the two, and feeds limb targets to
 * an animator's IK pass. A ragdoll controller first gathers its bodies and colliders; the switches
 * between simulated and kinematic then work on those lists. The blender's Init prepares three such
 * controllers and pairs up the bones of their skeletons, and its FixedUpdate reads the ragdoll and
 * animation bones and writes the visible ones. The IK controller stands apart: it listens to an
 * animator while enabled and applies its list of goals each time the animator calls back.
 */
#include "toolkit/motion/RagdollController.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace Utilities {

// The body and collider lists are left out because Initialize rebuilds them from the object tree.
void RagdollController::Describe(platform::Fields<RagdollController>& f) {
    f.Field("_animator", &RagdollController::_animator)
        .Field("_rootBody", &RagdollController::_rootBody);
}

// Clearing first lets the call be repeated after the hierarchy changes without listing a body
// twice. Until it has run, both lists are empty and EnabledRagdoll reaches only the animator.
void RagdollController::Initialize() {
    _rigidbodies.clear();
    _colliders.clear();
    for (platform::Rigidbody* body :
         GetGameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
        _rigidbodies.emplace_back(body);
    }
    for (platform::Collider* collider :
         GetGameObject().GetComponentsInChildren<platform::Collider>(true)) {
        _colliders.emplace_back(collider);
    }
}

void RagdollController::EachExec(
    const std::function<void(platform::Rigidbody*, platform::Collider*)>& func) {
    // The bodies set the count: with 2 bodies and 3 colliders the third collider is not visited,
    // and with 3 bodies and 2 colliders the last call gets a null collider.
    for (size_t i = 0; i < _rigidbodies.size(); ++i) {
        func(_rigidbodies[i].Get(), i < _colliders.size() ? _colliders[i].Get() : nullptr);
    }
}

void RagdollController::EnabledRagdoll(bool flag) {
    EachExec([flag](platform::Rigidbody* body, platform::Collider* collider) {
        if (body != nullptr) {
            body->SetIsKinematic(!flag);
        }
        if (collider != nullptr) {
            collider->SetIsTrigger(!flag);
        }
    });
    // The animator is switched opposite to the physics, so that the two do not both write the
    // bones.
    if (platform::Animator* animator = _animator.Get()) {
        animator->SetEnabled(!flag);
    }
}

void RagdollAnimationBlender::Describe(platform::Fields<RagdollAnimationBlender>& f) {
    f.Field("_visibleMeshRagdollController",
            &RagdollAnimationBlender::_visibleMeshRagdollController)
        .Field("_visibleMeshBoneRoot", &RagdollAnimationBlender::_visibleMeshBoneRoot)
        .Field("_targetRagdollController", &RagdollAnimationBlender::_targetRagdollController)
        .Field("_targetRagdollBoneRoot", &RagdollAnimationBlender::_targetRagdollBoneRoot)
        .Field("_targetAnimator", &RagdollAnimationBlender::_targetAnimator)
        .Field("_targetAnimatorRagdollController",
               &RagdollAnimationBlender::_targetAnimatorRagdollController)
        .Field("_targetAnimationBoneRoot", &RagdollAnimationBlender::_targetAnimationBoneRoot)
        .Field("_blendRate", &RagdollAnimationBlender::_blendRate);
}

namespace {

// Depth first from root, root included.
platform::Transform* FindByName(platform::Transform* root, const std::string& name) {
    if (root == nullptr) {
        return nullptr;
    }
    std::vector<platform::Transform*> stack{root};
    while (!stack.empty()) {
        platform::Transform* t = stack.back();
        stack.pop_back();
        if (t->Name() == name) {
            return t;
        }
        // Children are pushed last to first so that the first child is popped first. When several
        // bones share a name, the one met first in hierarchy order is returned.
        const auto& children = t->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return nullptr;
}

// Leaves the animator as it is, unlike EnabledRagdoll(false). Init relies on that for the visible
// skeleton.
void MakeKinematicTriggers(RagdollController& controller) {
    controller.EachExec([](platform::Rigidbody* body, platform::Collider*) {
        if (body != nullptr) {
            body->SetIsKinematic(true);
        }
    });
    // Colliders get their own loop because EachExec stops at the number of bodies and would miss
    // extra ones.
    for (const auto& collider : controller.Colliders()) {
        if (platform::Collider* c = collider.Get()) {
            c->SetIsTrigger(true);
        }
    }
}

}  // namespace

void RagdollAnimationBlender::Init() {
    RagdollController* visible = _visibleMeshRagdollController.Get();
    RagdollController* physics = _targetRagdollController.Get();
    RagdollController* animated = _targetAnimatorRagdollController.Get();
    if (visible == nullptr || physics == nullptr || animated == nullptr) {
        platform::Log::Error(
            "[RagdollAnimationBlender.Init] {0} needs its three ragdoll controllers", Name());
        return;
    }
    // The lists must be filled before the switches below, which walk them.
    visible->Initialize();
    physics->Initialize();
    animated->Initialize();
    visible->EnabledRagdoll(true);
    physics->EnabledRagdoll(true);
    animated->EnabledRagdoll(false);

    _transformSyncTargets.clear();
    // The three roots are paired by reference, so they match even if their names differ. The walk
    // below starts at the same root and adds it again by name, so a root with 3 bones under it
    // gives 5 entries.
    _transformSyncTargets.push_back(
        {_visibleMeshBoneRoot, _targetRagdollBoneRoot, _targetAnimationBoneRoot});
    if (platform::Transform* root = _visibleMeshBoneRoot.Get()) {
        std::vector<platform::Transform*> stack{root};
        while (!stack.empty()) {
            platform::Transform* t = stack.back();
            stack.pop_back();
            // A name not found leaves a null in the entry, which still counts in the log line.
            // Parents are added before their children, so FixedUpdate places a bone after its
            // parent has moved it.
            _transformSyncTargets.push_back(
                {t, FindByName(_targetRagdollBoneRoot.Get(), t->Name()),
                 FindByName(_targetAnimationBoneRoot.Get(), t->Name())});
            const auto& children = t->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                stack.push_back(*it);
            }
        }
    }
    // The visible skeleton's bodies go back to kinematic here, but its animator stays off from
    // EnabledRagdoll(true), so neither competes with the pose FixedUpdate writes. The physics copy
    // is not touched and goes on simulating.
    MakeKinematicTriggers(*visible);
    MakeKinematicTriggers(*animated);
    platform::Log::Info("[RagdollAnimationBlender.Init] sync targets: {0}",
                        _transformSyncTargets.size());
}

void RagdollAnimationBlender::FixedUpdate() {
    const float rate = platform::Mathf::Clamp01(_blendRate);
    for (const TransformSyncTargets& triple : _transformSyncTargets) {
        platform::Transform* target = triple.TargetTransform.Get();
        platform::Transform* ragdoll = triple.RagdollTransform.Get();
        platform::Transform* animation = triple.AnimationTransform.Get();
        // A bone missing from either copy has nothing to blend between.
        if (target == nullptr || ragdoll == nullptr || animation == nullptr) {
            continue;
        }
        // Rate 0 gives the ragdoll's position and 1 the animation's: from 2 to 6 at 0.25 the bone
        // lands at 3.
        const platform::Vector3 from = ragdoll->Position();
        target->SetPositionAndRotation(
            from + (animation->Position() - from) * rate,
            platform::Quat::Slerp(ragdoll->Rotation(), animation->Rotation(), _blendRate));
    }
}

void IKControlInfo::Describe(platform::Fields<IKControlInfo>& f) {
    f.Field("AvatorIKGoal", &IKControlInfo::AvatorIKGoal)
        .Field("IKGoalTarget", &IKControlInfo::IKGoalTarget)
        .Field("PositionWeight", &IKControlInfo::PositionWeight)
        .Field("RotationWeight", &IKControlInfo::RotationWeight)
        .Field("AvatorIKHint", &IKControlInfo::AvatorIKHint)
        .Field("IKHintTarget", &IKControlInfo::IKHintTarget)
        .Field("HintPositionWeight", &IKControlInfo::HintPositionWeight);
}

void HumanoidIKController::Describe(platform::Fields<HumanoidIKController>& f) {
    f.Field("_ikControlInfos", &HumanoidIKController::_ikControlInfos);
}

void HumanoidIKController::Awake() {
    _animator = GetComponent<platform::Animator>();
}

void HumanoidIKController::OnEnable() {
    if (platform::Animator* animator = _animator.Get()) {
        animator->OnAnimatorIK.Add(this, &HumanoidIKController::OnAnimatorIK);
        // Remembered apart from _animator so that OnDisable removes the handler from the very
        // animator it was added to.
        subscribed_ = animator;
    }
}

void HumanoidIKController::OnDisable() {
    if (platform::Animator* animator = subscribed_.Get()) {
        animator->OnAnimatorIK.Remove(this, &HumanoidIKController::OnAnimatorIK);
    }
    subscribed_ = nullptr;
}

// The layer is ignored, so each layer's pass gets the same goals.
void HumanoidIKController::OnAnimatorIK(std::int32_t /*layerIndex*/) {
    platform::Animator* animator = _animator.Get();
    if (animator == nullptr) {
        return;
    }
    for (const IKControlInfo& info : _ikControlInfos) {
        // Without a goal target the whole entry is passed over, its hint included.
        const platform::Transform* goal = info.IKGoalTarget.Get();
        if (goal == nullptr) {
            continue;
        }
        animator->SetIKPositionWeight(info.AvatorIKGoal, info.PositionWeight);
        animator->SetIKRotationWeight(info.AvatorIKGoal, info.RotationWeight);
        animator->SetIKPosition(info.AvatorIKGoal, goal->Position());
        animator->SetIKRotation(info.AvatorIKGoal, goal->Rotation());
        if (const platform::Transform* hint = info.IKHintTarget.Get()) {
            animator->SetIKHintPositionWeight(info.AvatorIKHint, info.HintPositionWeight);
            animator->SetIKHintPosition(info.AvatorIKHint, hint->Position());
        }
    }
}

void HumanoidIKController::SetIKTarget(platform::AvatarIKGoal goal,
                                       platform::Transform* goalTarget) {
    for (IKControlInfo& info : _ikControlInfos) {
        if (info.AvatorIKGoal == goal) {
            info.IKGoalTarget = goalTarget;
            return;
        }
    }
}

void HumanoidIKController::SetIKHintTarget(platform::AvatarIKHint hint,
                                           platform::Transform* hintTarget) {
    for (IKControlInfo& info : _ikControlInfos) {
        if (info.AvatorIKHint == hint) {
            // A null target stops only the hint calls in OnAnimatorIK; the goal of the same entry
            // is still applied.
            info.IKHintTarget = hintTarget;
            return;
        }
    }
}

}  // namespace Utilities
