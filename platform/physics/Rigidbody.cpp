/*
 * Holds a 3D body's settings and passes them, with forces and poses, to the Bullet body that the
 * physics world keeps for it. The component has no pointer to that body: it asks the world through
 * its membership each time, and the settings outlive any one Bullet body. Setters store the value
 * first, then either call ApplySettings on the existing body or ask the world to rebuild it.
 * Outside a world, reads fall back to the transform or zero, and forces, velocities and moves are
 * dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// What data and the setters accept alike: a body needs a mass above zero (there is no nearest
// allowed value below, so a bad one is refused), drags clamp at zero.
constexpr FieldRange kMass = FieldRange::Above(0, 1e9);
constexpr FieldRange kDrag = FieldRange::Between(0, 1e9);
}  // namespace

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    f.Field("_mass", &Rigidbody::mass_)
        .Range(kMass)
        .Field("_drag", &Rigidbody::drag_)
        .Range(kDrag)
        .Field("_angularDrag", &Rigidbody::angularDrag_)
        .Range(kDrag)
        .Field("_useGravity", &Rigidbody::useGravity_)
        .Field("_isKinematic", &Rigidbody::isKinematic_)
        .Field("_constraints", &Rigidbody::constraints_)
        .Field("_centerOfMass", &Rigidbody::centerOfMass_);
}

Rigidbody::Rigidbody() = default;

// Disabling, destruction and this destructor each leave the world, so Leave has to bear being
// called when the body has already left.
Rigidbody::~Rigidbody() {
    membership_.Leave();
}

BodyHandle Rigidbody::WorldHandle() const {
    return membership_.GetHandle();
}

void Rigidbody::OnEnable() {
    membership_.Join(*this);
}
void Rigidbody::OnDisable() {
    membership_.Leave();
}
void Rigidbody::OnDestroy() {
    membership_.Leave();
}

// Null outside a world. Callers fetch the pointer anew each time, since a rebuild may replace the
// body.
btRigidBody* Rigidbody::Body() const {
    return membership_.Joined() ? membership_.GetWorld()->BulletBody(membership_.GetHandle())
                                : nullptr;
}

// A mass outside the range is logged and replaced by what Correct returns, with the current mass
// as its fallback; an empty result means the value was fine as given.
void Rigidbody::SetMass(float mass) {
    if (auto used = kMass.Correct(mass, mass_)) {
        Log::Error(
            Format("[Rigidbody.SetMass] {0}: mass {1}", Name(), kMass.Explain(mass, *used, true)));
        mass = static_cast<float>(*used);
    }
    mass_ = mass;
    ApplySettings();
}
void Rigidbody::SetDrag(float drag) {
    // Unlike a bad mass, a bad drag is corrected without a log entry.
    drag_ = static_cast<float>(kDrag.Correct(drag, drag_).value_or(drag));
    ApplySettings();
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = static_cast<float>(kDrag.Correct(drag, angularDrag_).value_or(drag));
    ApplySettings();
}
void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}
void Rigidbody::SetConstraints(int constraints) {
    // Bits outside FreezeAll are dropped, so Constraints() may return less than was passed in.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    ApplySettings();
}
// ApplySettings does not cover the centre of mass: Bullet's body has its origin there, so a new
// centre needs a rebuild. An equal value returns early to spare that work.
void Rigidbody::SetCenterOfMass(const Vector3& center) {
    if (center == centerOfMass_) {
        return;
    }
    centerOfMass_ = center;
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}

namespace {
// Bullet damps by (1 - d)^dt per step; this d gives the engine's v / (1 + drag dt) per step.
float DampingFor(float drag) {
    // The floor keeps 1 / dt finite when the fixed step is zero. With drag 1 and dt 0.02 the step
    // factor is 1 / 1.02 = 0.980; raised to the power 50 it is 0.37, so d is 0.63, and Bullet's
    // 0.37^0.02 gives 0.980 again.
    const float dt = std::max(Time::FixedDeltaTime(), 1e-4f);
    const float d = 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}
}  // namespace

// Writes all settings at once, whichever one changed, so the setters can share it. With no built
// body it returns and the fields wait for the world's call after building.
void Rigidbody::ApplySettings() {
    btRigidBody* body =
        membership_.Joined() ? membership_.GetWorld()->BuiltBody(membership_.GetHandle()) : nullptr;
    if (body == nullptr) {
        return;
    }
    btVector3 inertia(0, 0, 0);
    // Mass comes before gravity, because Bullet's setGravity turns the acceleration into a force
    // using the mass set at that time.
    body->getCollisionShape()->calculateLocalInertia(mass_, inertia);
    body->setMassProps(mass_, inertia);
    body->setDamping(DampingFor(drag_), DampingFor(angularDrag_));
    if (useGravity_) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(membership_.GetWorld()->Bullet().getGravity());
    } else {
        // Both lines are needed: the flag stops Bullet's world from giving the body its gravity
        // again, and the zero removes what it already has.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    using namespace RigidbodyConstraints;
    // A frozen axis gets factor 0, a free one 1: with only FreezePositionY set, the linear factor
    // is (1, 0, 1).
    auto free = [this](int flag) { return (constraints_ & flag) != 0 ? 0.0f : 1.0f; };
    body->setLinearFactor(
        btVector3(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ)));
    body->setAngularFactor(
        btVector3(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ)));
    // setMassProps changes only the local inertia; this carries it into the world-space tensor.
    // Waking the body afterwards lets a sleeping one react to its new settings.
    body->updateInertiaTensor();
    body->activate(true);
}

Vector3 Rigidbody::Velocity() const {
    btRigidBody* body = Body();
    return body != nullptr ? FromBullet(body->getLinearVelocity()) : Vector3(0.0f);
}
void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (btRigidBody* body = Body()) {
        // Bullet stores a velocity as given, so the factor is applied here to keep frozen axes
        // still.
        body->setLinearVelocity(ToBullet(velocity) * body->getLinearFactor());
        body->activate(true);
    }
}
Vector3 Rigidbody::AngularVelocity() const {
    btRigidBody* body = Body();
    return body != nullptr ? FromBullet(body->getAngularVelocity()) : Vector3(0.0f);
}
void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (btRigidBody* body = Body()) {
        body->setAngularVelocity(ToBullet(velocity) * body->getAngularFactor());
        body->activate(true);
    }
}

Vector3 Rigidbody::Position() const {
    if (btRigidBody* body = Body()) {
        // Bullet's body sits at the centre of mass.
        const btTransform& t = body->getWorldTransform();
        // The offset is turned with the body before it is taken off. With the centre at (0, 1, 0),
        // the same offset and a quarter turn about z, the object's origin is at (1, 1, 0).
        return FromBullet(t.getOrigin()) -
               FromBullet(t.getRotation()) * membership_.GetWorld()->CenterOffset(WorldHandle());
    }
    return GetTransform().Position();
}
Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* body = Body()) {
        return FromBullet(body->getWorldTransform().getOrigin());
    }
    return GetTransform().TransformPoint(centerOfMass_);
}
Quaternion Rigidbody::Rotation() const {
    if (btRigidBody* body = Body()) {
        return FromBullet(body->getWorldTransform().getRotation());
    }
    return GetTransform().Rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (membership_.Joined()) {
        membership_.GetWorld()->Move(membership_.GetHandle(), position, std::nullopt);
    }
}
// The empty half of the request stands for the part of the pose this call does not set. The
// rotation is normalized because a quaternion off unit length would not be a pure turn.
void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (membership_.Joined()) {
        membership_.GetWorld()->Move(membership_.GetHandle(), std::nullopt,
                                     glm::normalize(rotation));
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* body = Body();
    if (body == nullptr) {
        return;
    }
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The apply calls include the freeze factor themselves; a direct velocity change has
            // to multiply by it.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* body = Body();
    if (body == nullptr) {
        return;
    }
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Bullet keeps the inverse inertia, so inverting it again gives the inertia that turns
            // an angular acceleration into a torque.
            body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* body = Body();
    if (body == nullptr || !(radius > 0.0f)) {
        return;
    }
    const Vector3 centre = Position();
    const Vector3 origin = position - Vector3(0.0f, upwardsModifier, 0.0f);
    // Strength is measured from the given point, direction from the lowered one, so the modifier
    // tilts the push without weakening it. Force 100, radius 10 and distance 4 give 100 * 0.6 =
    // 60. The push is central and causes no spin.
    const float distance = glm::length(centre - position);
    if (distance > radius) {
        return;
    }
    Vector3 direction = Vec3::Normalized(centre - origin);
    // A body exactly at the lowered point has no direction away from it, so it is pushed straight
    // up.
    if (direction == Vec3::Zero) {
        direction = Vec3::Up;
    }
    AddForce(direction * (force * (1.0f - distance / radius)), mode);
}

void Rigidbody::Sleep() {
    if (btRigidBody* body = Body()) {
        // Zeroing the speeds makes Velocity() read zero at once and lets the body start from rest
        // when it is woken.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::WakeUp() {
    if (btRigidBody* body = Body()) {
        body->activate(true);
    }
}
bool Rigidbody::IsSleeping() const {
    btRigidBody* body = Body();
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace platform
