#pragma once

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/WorldMembership.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics2d/Physics2DRecords.h"

class b2Body;

namespace platform {

class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Moves its object in the x-y plane by 2D physics.
class Rigidbody2D final : public Component {
  public:
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    Vector2 Velocity() const;
    void SetVelocity(const Vector2& velocity);
    Vector2 Position() const;
    // The body's angle about z, in degrees.
    float Rotation() const;
    // A kinematic body travels there during the next step; others are placed there.
    void MovePosition(const Vector2& position);

    static void Describe(Fields<Rigidbody2D>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The world's record of this body while it is in one.
    Body2DHandle WorldHandle() const;

  private:
    b2Body* Body() const;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    WorldMembership<PhysicsWorld2D, Body2DRecord> membership_;
};

}  // namespace platform
