#pragma once
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/WorldMembership.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRecords.h"

class btGeneric6DofSpring2Constraint;

namespace platform {

class PhysicsWorld;
class Rigidbody;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// A spring that pulls an angle toward its target.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    static void Describe(Fields<JointDrive>& f);
};

// Holds this object's dynamic body to another body (or to the world when none is connected),
// with each of the six motions locked, limited or free, angular springs toward a target
// rotation, and a breaking strength. The joint's x axis is `axis`, its y axis `secondaryAxis`
// (made square to x), in this body's space or in world space when configured so; the pose at
// creation is the rest pose.
class ConfigurableJoint final : public Component {
  public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& Anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    const Vector3& Axis() const { return axis_; }
    void SetAxis(const Vector3& axis);
    const Vector3& SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vector3& axis);
    bool ConfiguredInWorldSpace() const { return configuredInWorldSpace_; }
    void SetConfiguredInWorldSpace(bool world);

    // Index 0..2 for x, y, z; another index reads as Free.
    void SetLinearMotion(int axis, ConfigurableJointMotion motion);
    void SetAngularMotion(int axis, ConfigurableJointMotion motion);
    ConfigurableJointMotion LinearMotion(int axis) const;
    ConfigurableJointMotion AngularMotion(int axis) const;
    // Half the travel along limited linear axes.
    float LinearLimit() const { return linearLimit_; }
    void SetLinearLimit(float limit);
    // Degrees: x between low and high, y and z within plus or minus the limit.
    float LowAngularXLimit() const { return lowAngularXLimit_; }
    float HighAngularXLimit() const { return highAngularXLimit_; }
    float AngularYLimit() const { return angularYLimit_; }
    float AngularZLimit() const { return angularZLimit_; }
    void SetAngularXLimits(float low, float high);
    void SetAngularYLimit(float limit);
    void SetAngularZLimit(float limit);

    // Read back so that one value (a spring) can change and the rest (the damper) stay.
    const JointDrive& AngularXDrive() const { return angularXDrive_; }
    const JointDrive& AngularYZDrive() const { return angularYZDrive_; }
    void SetAngularXDrive(const JointDrive& drive);
    void SetAngularYZDrive(const JointDrive& drive);
    // A spring stiff enough to hold a light limb up against gravity cannot be stepped stably at
    // the fixed step (Bullet softens it until it can). Drives as servos turn each angle toward
    // its target at up to kServoSpeed with at most the position spring as torque instead: stiff
    // and stable however light the limb, as an active ragdoll needs. Off by default.
    static constexpr float kServoSpeed = 8.0f;  // radians per second
    bool DrivesAsServos() const { return drivesAsServos_; }
    void SetDrivesAsServos(bool servos);
    // The rotation the angular springs pull toward, in joint space from the rest pose. A new
    // target wakes the joint's bodies.
    const Quaternion& TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(const Quaternion& rotation);

    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float force);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque);
    // Raised with the strength that was exceeded; the joint is then destroyed.
    Event<float> OnBreak;

    bool IsBuilt() const;

    static void Describe(Fields<ConfigurableJoint>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Gives the built constraint its motions, limits, drives and strengths; the world calls it
    // after building.
    void ApplySettings();
    // The world's record of this joint while it is in one.
    JointHandle WorldHandle() const;

  private:
    void Changed();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0.0f};
    Vector3 axis_{1.0f, 0.0f, 0.0f};
    Vector3 secondaryAxis_{0.0f, 1.0f, 0.0f};
    bool configuredInWorldSpace_ = false;
    ConfigurableJointMotion xMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion_ = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion_ = ConfigurableJointMotion::Free;
    float linearLimit_ = 0.0f;
    float lowAngularXLimit_ = 0.0f;
    float highAngularXLimit_ = 0.0f;
    float angularYLimit_ = 0.0f;
    float angularZLimit_ = 0.0f;
    JointDrive angularXDrive_;
    JointDrive angularYZDrive_;
    bool drivesAsServos_ = false;
    Quaternion targetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float breakForce_ = kInfinity;
    float breakTorque_ = kInfinity;

    WorldMembership<PhysicsWorld, JointRecord> membership_;
};

}  // namespace platform
