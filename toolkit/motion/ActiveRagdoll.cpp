/*
 * Drives physics joints toward the pose of an animated skeleton and handles their breaking. On
 * each fixed step a joint turns its target bone's local rotation into a joint-space target,
 * measured from the rotation it had in Awake. A break, whether by physics or by a call, passes
 * through ActiveRagdollJoint::Break, which raises OnBroken; the controller uses that to shrink its
 * lower-body list and then relays it. The controller's Initialize has to run before its Setup,
 * since Setup walks the list that Initialize fills.
 */
#include "toolkit/motion/ActiveRagdoll.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace Utilities {

using platform::Quaternion;
using platform::Vector3;

void ActiveRagdollJointAttributes::Describe(platform::Fields<ActiveRagdollJointAttributes>& f) {
    using A = ActiveRagdollJointAttributes;
    f.Field("AngularXDrivePositionSpring", &A::AngularXDrivePositionSpring)
        .Field("AngularYZDrivePositionSpring", &A::AngularYZDrivePositionSpring)
        .Field("BodyMass", &A::BodyMass)
        .Field("BodyDrag", &A::BodyDrag)
        .Field("BodyAngularDrag", &A::BodyAngularDrag)
        .Field("BreakForce", &A::BreakForce)
        .Field("BreakTorque", &A::BreakTorque)
        .Field("JointWeight", &A::JointWeight);
}

void ActiveRagdollJoint::Describe(platform::Fields<ActiveRagdollJoint>& f) {
    f.Field("_configurableJoint", &ActiveRagdollJoint::_configurableJoint)
        .Field("_targetTransform", &ActiveRagdollJoint::_targetTransform)
        .Field("_enabledUpdate", &ActiveRagdollJoint::_enabledUpdate)
        .Field("_rigidbody", &ActiveRagdollJoint::_rigidbody);
}

// Fills in only the references that are still empty, then moves the break subscription to the
// current joint. listened_ records which joint holds that subscription, so repeated calls neither
// subscribe twice nor leave a handler on a replaced joint.
void ActiveRagdollJoint::Fetch() {
    if (_rigidbody.Get() == nullptr) {
        _rigidbody = GetComponent<platform::Rigidbody>();
    }
    // A broken joint is not looked up again, so Joint() stays null after a break.
    if (_configurableJoint.Get() == nullptr && !_isBroken) {
        _configurableJoint = GetComponent<platform::ConfigurableJoint>();
    }
    platform::ConfigurableJoint* joint = _configurableJoint.Get();
    if (joint != listened_.Get()) {
        if (platform::ConfigurableJoint* old = listened_.Get()) {
            old->OnBreak.RemoveOwner(this);
        }
        listened_ = joint;
        if (joint != nullptr) {
            joint->OnBreak.Add([this](float force) { OnJointBreak(force); }, this);
        }
    }
}

void ActiveRagdollJoint::Awake() {
    // This is the reference pose for every later target rotation. Setup does not refresh it, so
    // the bone has to be in its rest pose when Awake runs.
    _initialLocalRotation = GetTransform().LocalRotation();
    Fetch();
}

void ActiveRagdollJoint::Setup(platform::Transform* targetTransform) {
    // Unlike Fetch, this replaces references that are already set. The Fetch below then finds them
    // filled and only brings the break subscription up to date.
    _rigidbody = GetComponent<platform::Rigidbody>();
    if (!_isBroken) {
        _configurableJoint = GetComponent<platform::ConfigurableJoint>();
    }
    Fetch();
    if (targetTransform != nullptr) {
        _targetTransform = targetTransform;
    }
}

Vector3 ActiveRagdollJoint::WorldPosition() const {
    // The body's position is preferred; the transform is the fallback for a bone without a
    // rigidbody.
    const platform::Rigidbody* body = _rigidbody.Get();
    return body != nullptr ? body->Position() : GetTransform().Position();
}

void ActiveRagdollJoint::FixedUpdate() {
    platform::ConfigurableJoint* joint = _configurableJoint.Get();
    const platform::Transform* target = _targetTransform.Get();
    // After a break the joint reference is null, so a broken limb stops following the animation
    // here without a separate check of _isBroken.
    if (!_enabledUpdate || joint == nullptr || target == nullptr) {
        return;
    }
    SetTargetRotationLocal(*joint, target->LocalRotation(), _initialLocalRotation);
}

void ActiveRagdollJoint::SetTargetRotationLocal(platform::ConfigurableJoint& joint,
                                                const Quaternion& targetLocalRotation,
                                                const Quaternion& initialRotation) {
    if (joint.ConfiguredInWorldSpace()) {
        platform::Log::Error("needs joint local space");
        return;
    }
    // Builds the joint's own frame from its two axes. The second cross product makes up
    // perpendicular to right even if the secondary axis is not: axis (1,0,0) with secondary
    // (1,1,0) gives forward (0,0,1) and up (0,1,0). Parallel axes give a zero cross product and no
    // usable frame.
    const Vector3 right = joint.Axis();
    const Vector3 forward =
        platform::Vec3::Normalized(platform::Vec3::Cross(right, joint.SecondaryAxis()));
    const Vector3 up = platform::Vec3::Normalized(platform::Vec3::Cross(forward, right));
    const Quaternion world = platform::Quat::LookRotation(forward, up);
    // The rotation from the target back to the initial pose, in joint space. The platform's
    // joint takes the body's turn away from its rest pose, which is the inverse of that.
    const Quaternion backToInitial =
        glm::inverse(world) * glm::inverse(targetLocalRotation) * initialRotation * world;
    // Inverting the product gives inverse(world) * inverse(initial) * target * world, the turn
    // from the initial pose to the target as seen in the joint frame. When the target equals the
    // initial rotation this is the identity, and the joint is asked to stay at rest.
    joint.SetTargetRotation(glm::inverse(backToInitial));
}

void ActiveRagdollJoint::AssignAttributes(const ActiveRagdollJointAttributes& a, bool isRoot) {
    // Stored before the null check, so the weight is updated even on a broken joint, while its
    // body keeps its mass and drag.
    _jointWeight = a.JointWeight;
    platform::ConfigurableJoint* joint = _configurableJoint.Get();
    platform::Rigidbody* body = _rigidbody.Get();
    if (joint == nullptr || body == nullptr) {
        return;
    }
    // The root may travel freely, while the other bones are locked in position to the body they
    // are joined to. Rotation is free on all three axes for both, which leaves the turning to the
    // drive springs.
    const auto linear = isRoot ? platform::ConfigurableJointMotion::Free
                               : platform::ConfigurableJointMotion::Locked;
    for (int axis = 0; axis < 3; ++axis) {
        joint->SetLinearMotion(axis, linear);
        joint->SetAngularMotion(axis, platform::ConfigurableJointMotion::Free);
    }
    // Each drive is read, changed and written back so that its other settings, such as damping,
    // keep their values.
    platform::JointDrive x = joint->AngularXDrive();
    x.positionSpring = a.AngularXDrivePositionSpring;
    joint->SetAngularXDrive(x);
    platform::JointDrive yz = joint->AngularYZDrive();
    yz.positionSpring = a.AngularYZDrivePositionSpring;
    joint->SetAngularYZDrive(yz);
    body->SetMass(a.BodyMass);
    body->SetDrag(a.BodyDrag);
    body->SetAngularDrag(a.BodyAngularDrag);
    joint->SetBreakForce(a.BreakForce);
    joint->SetBreakTorque(a.BreakTorque);
}

void ActiveRagdollJoint::Break(bool withChildren) {
    if (_isBroken) {
        return;
    }
    // Set before the event and the child loop, so a handler or a nested call that breaks this
    // joint again returns at once and OnBroken is raised a single time.
    _isBroken = true;
    // When the break comes from a call, the joint still exists at this point and handlers can read
    // it through Joint(). When physics caused it, OnJointBreak has already cleared the reference.
    OnBroken.Raise(this);
    if (platform::ConfigurableJoint* joint = _configurableJoint.Get()) {
        // Unsubscribed before it is destroyed, so this deliberate removal cannot come back through
        // OnJointBreak.
        joint->OnBreak.RemoveOwner(this);
        _configurableJoint = nullptr;
        GetScene().DestroyImmediate(joint);
    }
    if (withChildren) {
        for (ActiveRagdollJoint* child :
             GetGameObject().GetComponentsInChildren<ActiveRagdollJoint>(true)) {
            // The list already covers the whole subtree, so each child breaks only itself.
            child->Break(false);
        }
    }
}

void ActiveRagdollJoint::OnJointBreak(float breakForce) {
    platform::Log::Info("[ActiveRagdollJoint.OnJointBreak] joint name: {0}, break force: {1}",
                        Name(), breakForce);
    // Physics destroys the joint itself.
    if (platform::ConfigurableJoint* joint = _configurableJoint.Get()) {
        joint->OnBreak.RemoveOwner(this);
    }
    // Clearing the reference first makes Break skip its DestroyImmediate, leaving the joint's
    // removal to physics.
    _configurableJoint = nullptr;
    listened_ = nullptr;
    Break(true);
    // Raised after Break, so listeners get OnBroken for this joint and its children first. The
    // children break through Break(false) and raise no forced event, which means this one names
    // only the joint that physics broke.
    OnBreakJointForced.Raise(this, breakForce);
}

void ActiveRagdollJoint::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the component.
    if (platform::ConfigurableJoint* joint = listened_.Get()) {
        joint->OnBreak.RemoveOwner(this);
    }
}

// Still works after a break, because Break removes the joint and keeps the rigidbody.
void ActiveRagdollJoint::AddForce(const Vector3& force, platform::ForceMode mode) {
    if (platform::Rigidbody* body = _rigidbody.Get()) {
        body->AddForce(force, mode);
    }
}

void ActiveRagdollJoint::AddExplosionForce(float power, const Vector3& origin, float radius,
                                           float upwardsModifier, platform::ForceMode mode) {
    if (platform::Rigidbody* body = _rigidbody.Get()) {
        body->AddExplosionForce(power, origin, radius, upwardsModifier, mode);
    }
}

void ActiveRagdollController::Describe(platform::Fields<ActiveRagdollController>& f) {
    using C = ActiveRagdollController;
    f.Field("_animator", &C::_animator)
        .Field("_rootBone", &C::_rootBone)
        .Field("_spineBody", &C::_spineBody)
        .Field("_spineCollider", &C::_spineCollider)
        .Field("_rootActiveRagdollJointAttributes", &C::_rootActiveRagdollJointAttributes)
        .Field("_childrenActiveRagdollJointsAttributes", &C::_childrenActiveRagdollJointsAttributes)
        .Field("_enabledRuntimeSetup", &C::_enabledRuntimeSetup)
        .Field("_setupOnStart", &C::_setupOnStart)
        .Field("_jointTagName", &C::_jointTagName)
        .Field("_jointLayer", &C::_jointLayer)
        .Field("_lowerBodyHumanBodyBones", &C::_lowerBodyHumanBodyBones);
}

// Share of the lower-body joints found by Initialize that are still intact: with 8 found and 2
// broken it is 6 / 8 = 0.75. Before Initialize the list is empty and the initial count is 1, so
// the result is 0.
float ActiveRagdollController::AliveLowerBodyActiveRagdollJointsRate() const {
    // Without lower-body joints there is nothing left standing on.
    if (_initialLowerBodyActiveRagdollJointsNum <= 0) {
        return 0.0f;
    }
    return platform::Mathf::Clamp01(static_cast<float>(_lowerBodyActiveRagdollJoints.size()) /
                                    static_cast<float>(_initialLowerBodyActiveRagdollJointsNum));
}

void ActiveRagdollController::Initialize() {
    // Has to come before the lists are cleared, since they are the only record of which joints
    // hold this controller's handlers. Without it, joints found again would call each handler
    // twice.
    Unsubscribe();
    // Despite its name, _spineCollider refers to a rigidbody; the broadcast is added to that
    // body's object.
    if (platform::Rigidbody* spine = _spineCollider.Get()) {
        auto* broadcast = spine->GetGameObject().AddComponent<CollisionEventHandlersBroadcast>();
        broadcast->OnTriggerEnterHandler.Add(this,
                                             &ActiveRagdollController::HandleSpineTriggerEnter);
        _spineCollisionEventHandlersBroadcast = broadcast;
    }
    _activeRagdollJoints.clear();
    _lowerBodyActiveRagdollJoints.clear();
    _footActiveRagdollJoints.clear();
    _footCollisionEventHandlersBroadcasts.clear();
    if (platform::Transform* root = _rootBone.Get()) {
        for (ActiveRagdollJoint* joint :
             root->GetGameObject().GetComponentsInChildren<ActiveRagdollJoint>(true)) {
            _activeRagdollJoints.emplace_back(joint);
            joint->OnBreakJointForced.Add(this, &ActiveRagdollController::HandleBreakJointForced);
            joint->OnBroken.Add(this, &ActiveRagdollController::HandleBrokenJoint);
            // Overwrites the tag and layer of every joint object under the root.
            joint->GetGameObject().SetTag(_jointTagName);
            joint->GetGameObject().SetLayer(_jointLayer);
        }
    }
    platform::Animator* animator = _animator.Get();
    if (animator != nullptr) {
        // Bones that the animator lacks, or that carry no ActiveRagdollJoint, are skipped and do
        // not count toward the initial number. Breaks are heard only from joints under _rootBone,
        // so a lower-body joint elsewhere would not leave the list on breaking.
        for (platform::HumanBodyBones bone : _lowerBodyHumanBodyBones) {
            platform::Transform* t = animator->GetBoneTransform(bone);
            if (t == nullptr) {
                continue;
            }
            if (ActiveRagdollJoint* joint = t->GetComponent<ActiveRagdollJoint>()) {
                _lowerBodyActiveRagdollJoints.emplace_back(joint);
            }
        }
        for (platform::HumanBodyBones bone :
             {platform::HumanBodyBones::LeftFoot, platform::HumanBodyBones::RightFoot}) {
            platform::Transform* t = animator->GetBoneTransform(bone);
            if (t == nullptr) {
                continue;
            }
            if (ActiveRagdollJoint* joint = t->GetComponent<ActiveRagdollJoint>()) {
                _footActiveRagdollJoints.emplace_back(joint);
            }
            // A foot gets a broadcast only if it has a collider, and a joint entry only if it has
            // a joint. The two foot lists can therefore differ in length, and equal indices need
            // not mean the same foot.
            if (t->GetComponent<platform::Collider>() != nullptr) {
                _footCollisionEventHandlersBroadcasts.emplace_back(
                    t->GetGameObject().AddComponent<CollisionEventHandlersBroadcast>());
            }
        }
    }
    // Taken once the list is complete; later breaks shrink the list but not this number.
    _initialLowerBodyActiveRagdollJointsNum =
        static_cast<std::int32_t>(_lowerBodyActiveRagdollJoints.size());
}

void ActiveRagdollController::Setup() {
    const platform::Transform* root = _rootBone.Get();
    for (const auto& ref : _activeRagdollJoints) {
        ActiveRagdollJoint* joint = ref.Get();
        if (joint == nullptr) {
            continue;
        }
        // The root is recognised by object name, so any joint that shares that name also receives
        // the root's settings.
        if (root != nullptr && joint->Name() == root->Name()) {
            joint->AssignAttributes(_rootActiveRagdollJointAttributes, true);
        } else {
            joint->AssignAttributes(_childrenActiveRagdollJointsAttributes, false);
        }
    }
}

void ActiveRagdollController::Start() {
    if (_setupOnStart) {
        Initialize();
        Setup();
    }
}

void ActiveRagdollController::FixedUpdate() {
    // Applies the attributes again on every fixed step, so edits to them take effect while
    // running, and values set directly on a joint or body are overwritten.
    if (_enabledRuntimeSetup) {
        Setup();
    }
}

void ActiveRagdollController::BreakJoint(const std::string& name) {
    for (const auto& ref : _activeRagdollJoints) {
        if (ActiveRagdollJoint* joint = ref.Get(); joint != nullptr && joint->Name() == name) {
            // Breaking raises HandleBrokenJoint, which erases from the lower-body list only, so
            // the list being walked here is not changed by it.
            joint->Break(true);
            return;
        }
    }
}

// Each listed joint breaks by itself. Listeners receive OnBrokenJoint but not OnBreakJointForced,
// and joints already broken are passed over by Break.
void ActiveRagdollController::BreakAllJoint() {
    for (const auto& ref : _activeRagdollJoints) {
        if (ActiveRagdollJoint* joint = ref.Get()) {
            joint->Break(false);
        }
    }
}

// Looks on the animator's bone rather than in the collected list, so it works before Initialize
// and also returns joints that are already broken.
bool ActiveRagdollController::TryGetJointByHumanBodyBone(platform::HumanBodyBones bone,
                                                         ActiveRagdollJoint*& joint) const {
    joint = nullptr;
    const platform::Animator* animator = _animator.Get();
    platform::Transform* t = animator != nullptr ? animator->GetBoneTransform(bone) : nullptr;
    if (t == nullptr) {
        return false;
    }
    joint = t->GetComponent<ActiveRagdollJoint>();
    return joint != nullptr;
}

void ActiveRagdollController::HandleBreakJointForced(ActiveRagdollJoint* joint, float force) {
    OnBreakJointForced.Raise(joint, force);
}

void ActiveRagdollController::HandleBrokenJoint(ActiveRagdollJoint* joint) {
    // Erased before the event is relayed, so a listener that reads
    // AliveLowerBodyActiveRagdollJointsRate already sees the loss, for example 7 / 8 = 0.875 after
    // the first of eight.
    std::erase_if(_lowerBodyActiveRagdollJoints,
                  [joint](const platform::Ref<ActiveRagdollJoint>& j) { return j.Get() == joint; });
    OnBrokenJoint.Raise(joint);
}

void ActiveRagdollController::HandleSpineTriggerEnter(platform::Collider* other,
                                                      platform::Collider* own) {
    OnSpineTriggerEnter.Raise(other, own);
}

// Removes the controller's handlers but leaves the broadcast components in place. The foot
// broadcasts need no step here, as the controller adds no handlers to them.
void ActiveRagdollController::Unsubscribe() {
    for (const auto& ref : _activeRagdollJoints) {
        if (ActiveRagdollJoint* joint = ref.Get()) {
            joint->OnBreakJointForced.RemoveOwner(this);
            joint->OnBroken.RemoveOwner(this);
        }
    }
    if (CollisionEventHandlersBroadcast* spine = _spineCollisionEventHandlersBroadcast.Get()) {
        spine->OnTriggerEnterHandler.RemoveOwner(this);
    }
}

void ActiveRagdollController::OnDestroy() {
    Unsubscribe();
}

}  // namespace Utilities
