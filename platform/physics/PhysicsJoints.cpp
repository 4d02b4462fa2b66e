// Joints as Bullet constraints between the world's dynamic bodies.
#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// The world holds a plain pointer to the constraint, so it is removed there before it is freed.
// Calling this on a joint that was never built is harmless.
void PhysicsWorld::RemoveFromBullet(JointRecord& j) {
    if (j.constraint != nullptr) {
        world_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.builtBody = nullptr;
    j.builtConnected = nullptr;
}

void PhysicsWorld::Build(JointRecord& j) {
    // Every build starts from nothing, so a failed one leaves the joint without a constraint.
    RemoveFromBullet(j);
    ConfigurableJoint& joint = *j.owner;
    Rigidbody* bodyComponent = joint.GetComponent<Rigidbody>();
    BodyRecord* body = bodyComponent != nullptr ? RecordOf(*bodyComponent) : nullptr;
    if (body == nullptr || body->body == nullptr) {
        Log::Warning(
            Format("[ConfigurableJoint.Build] {0} needs an enabled dynamic Rigidbody on "
                   "its own object",
                   joint.Name()));
        return;
    }
    Rigidbody* connectedComponent = joint.ConnectedBody();
    BodyRecord* connected = connectedComponent != nullptr ? RecordOf(*connectedComponent) : nullptr;
    if (connectedComponent != nullptr && (connected == nullptr || connected->body == nullptr)) {
        Log::Warning(
            Format("[ConfigurableJoint.Build] the body connected to {0} is not an "
                   "enabled dynamic body; the joint holds to the world",
                   joint.Name()));
        connected = nullptr;
    }
    const Transform& t = *body->transform;
    const Quaternion rotation = t.Rotation();
    Vector3 x = Vec3::Normalized(joint.Axis());
    Vector3 y = joint.SecondaryAxis();
    // The frame is expressed in the body's space, so world axes are turned back by its rotation.
    if (joint.ConfiguredInWorldSpace()) {
        x = glm::inverse(rotation) * x;
        y = glm::inverse(rotation) * y;
    }
    if (x == Vec3::Zero) {
        x = Vec3::Right;
    }
    // Removes the part of y along x: x = (1, 0, 0) and y = (1, 1, 0) leave (0, 1, 0).
    y = Vec3::Normalized(y - x * glm::dot(x, y));
    if (y == Vec3::Zero) {
        // A y parallel to x leaves nothing, so one is made from a helper axis that is not near x.
        // For x = (0, 1, 0) the helper is Right, which gives (0, 0, -1).
        y = Vec3::Normalized(glm::cross(x, std::abs(x.y) < 0.9f ? Vec3::Up : Vec3::Right));
    }
    const Vector3 z = glm::cross(x, y);
    // Bullet takes the matrix row by row, so x, y and z end up as its columns.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // Bullet's body sits at the centre of mass; the anchor is from the object's origin.
    const btTransform frameA(basis, ToBullet(joint.Anchor() * t.LossyScale() - body->centerOffset));
    const btTransform worldA = body->body->getWorldTransform() * frameA;
    btRigidBody& other =
        connected != nullptr ? *connected->body : btTypedConstraint::getFixedBody();
    // Both frames coincide in the world at this moment, which makes the current pose the joint's
    // zero position. The fixed body sits at the identity, so worldA serves unchanged.
    const btTransform frameB =
        connected != nullptr ? connected->body->getWorldTransform().inverse() * worldA : worldA;
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*body->body, other, frameA,
                                                                    frameB, RO_XYZ);
    // True switches off collisions between the two linked bodies.
    world_->addConstraint(j.constraint.get(), true);
    j.builtBody = body;
    j.builtConnected = connected;
    body->joints.push_back(j.self);
    if (connected != nullptr) {
        connected->joints.push_back(j.self);
    }
    joint.ApplySettings();
}

void PhysicsWorld::CheckBrokenJoints() {
    std::vector<Ref<ConfigurableJoint>> broken;
    jointOrder_.ForEach(joints_, [&broken](JointRecord& j) {
        // Bullet disables a constraint whose breaking impulse was exceeded, so a disabled one
        // counts as broken.
        if (j.constraint != nullptr && !j.constraint->isEnabled()) {
            broken.emplace_back(j.owner);
        }
    });
    // Handled after the walk and through references, because a handler may destroy other joints.
    for (auto& ref : broken) {
        ConfigurableJoint* joint = ref.Get();
        if (joint == nullptr) {
            continue;
        }
        if (JointRecord* j = joints_.Get(joint->WorldHandle())) {
            RemoveFromBullet(*j);
        }
        // Reports the smaller limit, not the measured load: limits of 500 and 200 raise 200.
        joint->OnBreak.Raise(std::min(joint->BreakForce(), joint->BreakTorque()));
        scene_.Destroy(joint);
    }
}

}  // namespace platform
