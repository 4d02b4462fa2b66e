#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

class btRigidBody;
class btCompoundShape;
class btMotionState;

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

    static void Describe(Fields<Rigidbody>& f) {
        f.Field("_mass", &Rigidbody::mass_)
            .Field("_drag", &Rigidbody::drag_)
            .Field("_angularDrag", &Rigidbody::angularDrag_)
            .Field("_useGravity", &Rigidbody::useGravity_)
            .Field("_isKinematic", &Rigidbody::isKinematic_)
            .Field("_constraints", &Rigidbody::constraints_);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    friend class Collider;
    class BodyMotionState;

    btRigidBody* Body() const;
    void ApplySettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;

    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btMotionState> motion_;
    std::unique_ptr<btCompoundShape> compound_;
    PhysicsProxy proxy_;
    // The solid colliders that make the body's shape, in compound child order.
    std::vector<Collider*> parts_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    // The pose last written to the transform, to tell code moving the transform from physics.
    Vector3 writtenPosition_{0.0f};
    Quaternion writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 syncedScale_{1.0f};
    // The transform's version when the world last looked at it or wrote to it.
    std::uint64_t seenVersion_ = 0;
    bool registered_ = false;
    bool dirty_ = false;
};

}  // namespace platform
