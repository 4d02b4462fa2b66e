#pragma once
// An active ragdoll: a physics skeleton whose configurable joints are driven toward the local
// rotations of an animated copy, with joints that break (by force, or when told) and raise
// their events once. ActiveRagdollController collects the joints under a root bone, gives them
// their physical settings, keeps count of the lower body's intact joints and relays the events.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

namespace Utilities {

class IJoint {
  public:
    virtual ~IJoint() = default;
    virtual void Break(bool withChildren) = 0;
};

struct ActiveRagdollJointAttributes {
    float AngularXDrivePositionSpring = 800.0f;
    float AngularYZDrivePositionSpring = 800.0f;
    float BodyMass = 10.0f;
    float BodyDrag = 1.0f;
    float BodyAngularDrag = 0.0f;
    float BreakForce = std::numeric_limits<float>::infinity();
    float BreakTorque = std::numeric_limits<float>::infinity();
    float JointWeight = 1.0f;
    static void Describe(platform::Fields<ActiveRagdollJointAttributes>& f);
};

class ActiveRagdollJoint : public platform::Component, public IJoint {
  public:
    platform::ConfigurableJoint* Joint() const { return _configurableJoint.Get(); }
    platform::Transform* TargetTransform() const { return _targetTransform.Get(); }
    platform::Rigidbody* Body() const { return _rigidbody.Get(); }
    bool IsBroken() const { return _isBroken; }
    float JointWeight() const { return _jointWeight; }
    bool EnabledUpdate() const { return _enabledUpdate; }
    void SetEnabledUpdate(bool enabled) { _enabledUpdate = enabled; }
    platform::Vector3 WorldPosition() const;

    // Fetches the body and the joint again; a given target becomes the bone to follow.
    void Setup(platform::Transform* targetTransform = nullptr);
    void AssignAttributes(const ActiveRagdollJointAttributes& attributes, bool isRoot);
    // Once only: later calls do nothing. With children, every joint below breaks too.
    void Break(bool withChildren = false) override;
    void AddForce(const platform::Vector3& force,
                  platform::ForceMode mode = platform::ForceMode::Force);
    void AddExplosionForce(float power, const platform::Vector3& origin, float radius,
                           float upwardsModifier = 0.0f,
                           platform::ForceMode mode = platform::ForceMode::Force);
    // Damage has no effect on a joint.
    void AddDamage(float /*damage*/) {}

    // Aims the joint's target rotation so that its body's local rotation goes from its initial
    // one to targetLocalRotation; a joint configured in world space is logged and left alone.
    static void SetTargetRotationLocal(platform::ConfigurableJoint& joint,
                                       const platform::Quaternion& targetLocalRotation,
                                       const platform::Quaternion& initialRotation);

    platform::Event<ActiveRagdollJoint*> OnBroken;
    platform::Event<ActiveRagdollJoint*, float> OnBreakJointForced;

    static void Describe(platform::Fields<ActiveRagdollJoint>& f);
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void Fetch();
    void OnJointBreak(float breakForce);

    platform::Ref<platform::ConfigurableJoint> _configurableJoint;
    platform::Ref<platform::Transform> _targetTransform;
    bool _enabledUpdate = true;
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Quaternion _initialLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _isBroken = false;
    float _jointWeight = 1.0f;
    platform::Ref<platform::ConfigurableJoint> listened_;
};

class ActiveRagdollController : public platform::Component {
  public:
    platform::Animator* GetAnimator() const { return _animator.Get(); }
    platform::Rigidbody* SpineBody() const { return _spineBody.Get(); }
    const std::vector<platform::Ref<ActiveRagdollJoint>>& ActiveRagdollJoints() const {
        return _activeRagdollJoints;
    }
    const std::vector<platform::Ref<ActiveRagdollJoint>>& FootActiveRagdollJoints() const {
        return _footActiveRagdollJoints;
    }
    const std::vector<platform::Ref<CollisionEventHandlersBroadcast>>&
    FootCollisionEventHandlersBroadcast() const {
        return _footCollisionEventHandlersBroadcasts;
    }
    float AliveLowerBodyActiveRagdollJointsRate() const;

    void Initialize();
    void Setup();
    // The first joint of that name breaks with its children; an unknown name does nothing.
    void BreakJoint(const std::string& name);
    void BreakAllJoint();
    bool TryGetJointByHumanBodyBone(platform::HumanBodyBones bone,
                                    ActiveRagdollJoint*& joint) const;

    platform::Event<ActiveRagdollJoint*, float> OnBreakJointForced;
    platform::Event<ActiveRagdollJoint*> OnBrokenJoint;
    platform::Event<platform::Collider*, platform::Collider*> OnSpineTriggerEnter;

    static void Describe(platform::Fields<ActiveRagdollController>& f);
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void HandleBreakJointForced(ActiveRagdollJoint* joint, float force);
    void HandleBrokenJoint(ActiveRagdollJoint* joint);
    void HandleSpineTriggerEnter(platform::Collider* other, platform::Collider* own);
    void Unsubscribe();

    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::Transform> _rootBone;
    platform::Ref<platform::Rigidbody> _spineBody;
    platform::Ref<platform::Rigidbody> _spineCollider;
    ActiveRagdollJointAttributes _rootActiveRagdollJointAttributes;
    ActiveRagdollJointAttributes _childrenActiveRagdollJointsAttributes;
    bool _enabledRuntimeSetup = false;
    // Runs Initialize and Setup on the first frame, for controllers built from data.
    bool _setupOnStart = false;
    std::string _jointTagName = "Untagged";
    std::int32_t _jointLayer = 0;
    std::vector<platform::Ref<ActiveRagdollJoint>> _footActiveRagdollJoints;
    std::vector<platform::Ref<ActiveRagdollJoint>> _activeRagdollJoints;
    std::vector<platform::Ref<ActiveRagdollJoint>> _lowerBodyActiveRagdollJoints;
    std::int32_t _initialLowerBodyActiveRagdollJointsNum = 1;
    std::vector<platform::HumanBodyBones> _lowerBodyHumanBodyBones = {
        platform::HumanBodyBones::Chest,        platform::HumanBodyBones::LeftFoot,
        platform::HumanBodyBones::RightFoot,    platform::HumanBodyBones::Spine,
        platform::HumanBodyBones::LeftLowerLeg, platform::HumanBodyBones::RightLowerLeg,
        platform::HumanBodyBones::LeftUpperLeg, platform::HumanBodyBones::RightUpperLeg,
    };
    platform::Ref<CollisionEventHandlersBroadcast> _spineCollisionEventHandlersBroadcast;
    std::vector<platform::Ref<CollisionEventHandlersBroadcast>>
        _footCollisionEventHandlersBroadcasts;
};

}  // namespace Utilities
