/*
 * Holds the settings of a joint with six motions and carries them to a Bullet constraint that the
 * physics world builds. Enabling the component joins it to the world; disabling, destroying or
 * destructing it leaves. Setters for the connected body, anchor, axes and their space ask the
 * world for a rebuild, because these shape the constraint's frames. The other setters rewrite the
 * existing constraint in place through ApplySettings. With no constraint yet, the fields just keep
 * the values until the world calls ApplySettings after building.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void JointDrive::Describe(Fields<JointDrive>& f) {
    f.Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper);
}

void ConfigurableJoint::Describe(Fields<ConfigurableJoint>& f) {
    f.Field("_connectedBody", &ConfigurableJoint::connectedBody_)
        .Field("_anchor", &ConfigurableJoint::anchor_)
        .Field("_axis", &ConfigurableJoint::axis_)
        .Field("_secondaryAxis", &ConfigurableJoint::secondaryAxis_)
        .Field("_configuredInWorldSpace", &ConfigurableJoint::configuredInWorldSpace_)
        .Field("_xMotion", &ConfigurableJoint::xMotion_)
        .Field("_yMotion", &ConfigurableJoint::yMotion_)
        .Field("_zMotion", &ConfigurableJoint::zMotion_)
        .Field("_angularXMotion", &ConfigurableJoint::angularXMotion_)
        .Field("_angularYMotion", &ConfigurableJoint::angularYMotion_)
        .Field("_angularZMotion", &ConfigurableJoint::angularZMotion_)
        .Field("_linearLimit", &ConfigurableJoint::linearLimit_)
        .Field("_lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_)
        .Field("_highAngularXLimit", &ConfigurableJoint::highAngularXLimit_)
        .Field("_angularYLimit", &ConfigurableJoint::angularYLimit_)
        .Field("_angularZLimit", &ConfigurableJoint::angularZLimit_)
        .Field("_angularXDrive", &ConfigurableJoint::angularXDrive_)
        .Field("_angularYZDrive", &ConfigurableJoint::angularYZDrive_)
        .Field("_drivesAsServos", &ConfigurableJoint::drivesAsServos_)
        .Field("_targetRotation", &ConfigurableJoint::targetRotation_)
        .Field("_breakForce", &ConfigurableJoint::breakForce_)
        .Field("_breakTorque", &ConfigurableJoint::breakTorque_);
}

ConfigurableJoint::ConfigurableJoint() = default;

// Leave can run from OnDisable, OnDestroy and here in turn, so it has to accept a joint that has
// already left.
ConfigurableJoint::~ConfigurableJoint() {
    membership_.Leave();
}

JointHandle ConfigurableJoint::WorldHandle() const {
    return membership_.GetHandle();
}

void ConfigurableJoint::OnEnable() {
    membership_.Join(*this);
}
void ConfigurableJoint::OnDisable() {
    membership_.Leave();
}
void ConfigurableJoint::OnDestroy() {
    membership_.Leave();
}

// For values that are fixed when the constraint is built. A joint outside a world needs nothing
// here, since building reads the fields afresh.
void ConfigurableJoint::Changed() {
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}

// Joining gives the joint a record, but its constraint can still be absent, so both are checked.
bool ConfigurableJoint::IsBuilt() const {
    return membership_.Joined() &&
           membership_.GetWorld()->Constraint(membership_.GetHandle()) != nullptr;
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed();
}
void ConfigurableJoint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    Changed();
}
void ConfigurableJoint::SetAxis(const Vector3& axis) {
    axis_ = axis;
    Changed();
}
void ConfigurableJoint::SetSecondaryAxis(const Vector3& axis) {
    secondaryAxis_ = axis;
    Changed();
}
void ConfigurableJoint::SetConfiguredInWorldSpace(bool world) {
    configuredInWorldSpace_ = world;
    Changed();
}

// The nested conditional picks the member itself, not a copy, so the assignment lands in the
// chosen field. A bad index is logged and changes nothing.
void ConfigurableJoint::SetLinearMotion(int axis, ConfigurableJointMotion motion) {
    if (axis < 0 || axis > 2) {
        Log::Error(Format("[ConfigurableJoint.SetLinearMotion] axis {0} is not 0, 1 or 2", axis));
        return;
    }
    (axis == 0 ? xMotion_ : axis == 1 ? yMotion_ : zMotion_) = motion;
    ApplySettings();
}
void ConfigurableJoint::SetAngularMotion(int axis, ConfigurableJointMotion motion) {
    if (axis < 0 || axis > 2) {
        Log::Error(Format("[ConfigurableJoint.SetAngularMotion] axis {0} is not 0, 1 or 2", axis));
        return;
    }
    (axis == 0 ? angularXMotion_ : axis == 1 ? angularYMotion_ : angularZMotion_) = motion;
    ApplySettings();
}
ConfigurableJointMotion ConfigurableJoint::LinearMotion(int axis) const {
    switch (axis) {
        case 0:
            return xMotion_;
        case 1:
            return yMotion_;
        case 2:
            return zMotion_;
        default:
            return ConfigurableJointMotion::Free;
    }
}
ConfigurableJointMotion ConfigurableJoint::AngularMotion(int axis) const {
    switch (axis) {
        case 0:
            return angularXMotion_;
        case 1:
            return angularYMotion_;
        case 2:
            return angularZMotion_;
        default:
            return ConfigurableJointMotion::Free;
    }
}
// The sign is dropped because the range is built as -limit to limit. A limit of -2 would otherwise
// give 2 to -2, which Bullet takes as free; stored as 2 it gives -2 to 2.
void ConfigurableJoint::SetLinearLimit(float limit) {
    linearLimit_ = std::abs(limit);
    ApplySettings();
}
// Accepts the bounds in either order: 30 and -10 are stored as low -10 and high 30, so a limited
// axis never turns free through swapped arguments.
void ConfigurableJoint::SetAngularXLimits(float low, float high) {
    lowAngularXLimit_ = std::min(low, high);
    highAngularXLimit_ = std::max(low, high);
    ApplySettings();
}
void ConfigurableJoint::SetAngularYLimit(float limit) {
    angularYLimit_ = std::abs(limit);
    ApplySettings();
}
void ConfigurableJoint::SetAngularZLimit(float limit) {
    angularZLimit_ = std::abs(limit);
    ApplySettings();
}
void ConfigurableJoint::SetAngularXDrive(const JointDrive& drive) {
    angularXDrive_ = drive;
    ApplySettings();
}
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& drive) {
    angularYZDrive_ = drive;
    ApplySettings();
}
void ConfigurableJoint::SetDrivesAsServos(bool servos) {
    drivesAsServos_ = servos;
    ApplySettings();
}
void ConfigurableJoint::SetTargetRotation(const Quaternion& rotation) {
    // Normalized before the comparison, so a scaled copy of the current target counts as the same
    // one: (2, 0, 0, 0) becomes (1, 0, 0, 0), equals the default and returns without waking
    // anything. The comparison is by component, so a negated quaternion counts as new.
    const Quaternion target = glm::normalize(rotation);
    if (target == targetRotation_) {
        return;
    }
    targetRotation_ = target;
    ApplySettings();
    // A sleeping body would not follow a new target; the same target lets it sleep.
    if (btGeneric6DofSpring2Constraint* c =
            membership_.Joined() ? membership_.GetWorld()->Constraint(membership_.GetHandle())
                                 : nullptr) {
        for (btRigidBody* body : {&c->getRigidBodyA(), &c->getRigidBodyB()}) {
            // The solver does not move static or kinematic bodies, so there is no sleep to end for
            // them.
            if (!body->isStaticOrKinematicObject()) {
                body->activate();
            }
        }
    }
}
void ConfigurableJoint::SetBreakForce(float force) {
    breakForce_ = force;
    ApplySettings();
}
void ConfigurableJoint::SetBreakTorque(float torque) {
    breakTorque_ = torque;
    ApplySettings();
}

// Writes the whole set of settings on each call, so setters may come in any order and a fresh
// constraint needs one call to match the fields.
void ConfigurableJoint::ApplySettings() {
    btGeneric6DofSpring2Constraint* c =
        membership_.Joined() ? membership_.GetWorld()->Constraint(membership_.GetHandle())
                             : nullptr;
    if (c == nullptr) {
        return;
    }
    // Bullet reads lower above upper as free.
    auto limit = [c](int index, ConfigurableJointMotion motion, float low, float high) {
        switch (motion) {
            case ConfigurableJointMotion::Locked:
                // Equal bounds leave no travel, which is how Bullet expresses a locked axis.
                c->setLimit(index, 0.0f, 0.0f);
                break;
            case ConfigurableJointMotion::Limited:
                c->setLimit(index, low, high);
                break;
            case ConfigurableJointMotion::Free:
                c->setLimit(index, 1.0f, -1.0f);
                break;
        }
    };
    limit(0, xMotion_, -linearLimit_, linearLimit_);
    limit(1, yMotion_, -linearLimit_, linearLimit_);
    limit(2, zMotion_, -linearLimit_, linearLimit_);
    // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5, and takes angles in
    // radians: a y limit of 90 degrees becomes about -1.57 to 1.57.
    limit(3, angularXMotion_, glm::radians(lowAngularXLimit_), glm::radians(highAngularXLimit_));
    limit(4, angularYMotion_, -glm::radians(angularYLimit_), glm::radians(angularYLimit_));
    limit(5, angularZMotion_, -glm::radians(angularZLimit_), glm::radians(angularZLimit_));

    // Bullet measures the connected side against this body, the inverse of the body's turn.
    btVector3 target;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
        btMatrix3x3(ToBullet(glm::inverse(targetRotation_))), target);
    for (int i = 0; i < 3; ++i) {
        // The x angle has a drive of its own; y and z share one.
        const JointDrive& drive = i == 0 ? angularXDrive_ : angularYZDrive_;
        const int index = 3 + i;
        const bool on = drive.positionSpring > 0.0f || drive.positionDamper > 0.0f;
        // A servo needs a torque to work with, so a drive with spring 0 and damper 5 stays an
        // ordinary spring, acting as a damper alone, even when servos are asked for.
        const bool servo = on && drivesAsServos_ && drive.positionSpring > 0.0f;
        // Both switches are written each time, so changing the mode of a built joint turns the
        // former one off.
        c->enableSpring(index, on && !servo);
        c->enableMotor(index, servo);
        if (servo) {
            c->setServo(index, true);
            c->setServoTarget(index, target[i]);
            c->setTargetVelocity(index, kServoSpeed);
            // Here the spring value is a torque ceiling rather than a stiffness, and the damper
            // plays no part.
            c->setMaxMotorForce(index, drive.positionSpring);
        } else if (on) {
            c->setStiffness(index, drive.positionSpring);
            c->setDamping(index, drive.positionDamper);
            c->setEquilibriumPoint(index, target[i]);
        }
    }
    // Bullet breaks on the impulse of one step; the weaker of the two strengths decides.
    const float strength = std::min(breakForce_, breakTorque_);
    // Strength times step gives an impulse: 500 at a step of 0.02 s breaks at 10. The floor of
    // 1e-4 keeps a zero step from making the threshold zero, and an infinite strength becomes
    // Bullet's own infinity. The step is read at the time of this call.
    c->setBreakingImpulseThreshold(std::isfinite(strength)
                                       ? strength * std::max(Time::FixedDeltaTime(), 1e-4f)
                                       : SIMD_INFINITY);
    // Bullet switches a constraint off when its impulse passes the threshold, so applying settings
    // also switches it on again.
    c->setEnabled(true);
}

}  // namespace platform
