#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/WorldMembership.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRecords.h"

class btRigidBody;

namespace platform {

// Moves its object by physics. A dynamic body is one Bullet body whose shape is made of the
// solid colliders on its object and on descendants without a body of their own; a kinematic
// body is moved only by code, through MovePosition/MoveRotation or its transform.
class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    int Constraints() const { return constraints_; }
    void SetConstraints(int constraints);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // The body's pose as the physics sees it.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Where the body's weight acts and what it turns about, in its object's space before scale
    // (like a collider's centre); the object's origin unless set. A part whose origin is a joint
    // at its end sets its middle, or it would lie balanced on that end.
    const Vector3& CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& center);
    Vector3 WorldCenterOfMass() const;

    // Applied during the next physics step: a kinematic body travels there (pushing what is in
    // the way), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from the point that fades linearly to nothing at the radius; a positive
    // upwards modifier moves the point down so that the push also lifts.
    void AddExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    static void Describe(Fields<Rigidbody>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Gives the body its mass, drag, gravity and constraints; the world calls it after building.
    void ApplySettings();
    // The world's record of this body while it is in one.
    BodyHandle WorldHandle() const;

  private:
    btRigidBody* Body() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    Vector3 centerOfMass_{0.0f};

    WorldMembership<PhysicsWorld, BodyRecord> membership_;
};

}  // namespace platform
