#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/WorldMembership.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/render/Mesh.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace platform {

class PhysicsWorld;
class Rigidbody;

// A shape on an object. Without a rigid body on it or an ancestor it is static and follows its
// transform; under a kinematic body it is a kinematic object of its own; the solid colliders of
// a dynamic body form that body's shape.
class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // How much it grips what it slides on; Bullet multiplies the two sides' values. A dynamic
    // body's parts slide as one, with its first part's friction.
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    static void Describe(Fields<Collider>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape at unit scale, centred on the collider's own origin (the world applies the
    // centre offset and the scale).
    virtual std::unique_ptr<btCollisionShape> CreateShape() = 0;
    virtual Vector3 ShapeCenter() const { return Vector3(0.0f); }
    // The world's record of this collider while it is in one.
    ColliderHandle WorldHandle() const;

  protected:
    // Asks the world to build the shape again before the next step.
    void ShapeChanged();
    PhysicsWorld* World() const { return membership_.GetWorld(); }

    bool isTrigger_ = false;
    float friction_ = 0.5f;  // Bullet's own default

  private:
    WorldMembership<PhysicsWorld, ColliderRecord> membership_;
};

class BoxCollider final : public Collider {
  public:
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    static void Describe(Fields<BoxCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape() override;
    Vector3 ShapeCenter() const override { return center_; }

  private:
    Vector3 size_{1.0f};
    Vector3 center_{0.0f};
};

class SphereCollider final : public Collider {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    static void Describe(Fields<SphereCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape() override;
    Vector3 ShapeCenter() const override { return center_; }

  private:
    float radius_ = 0.5f;
    Vector3 center_{0.0f};
};

// Height is end to end, caps included; direction 0, 1 or 2 for the x, y or z axis.
class CapsuleCollider final : public Collider {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    void SetDirection(int axis);
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    static void Describe(Fields<CapsuleCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape() override;
    Vector3 ShapeCenter() const override { return center_; }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    Vector3 center_{0.0f};
};

// A triangle mesh, meant for static or kinematic ground. Replacing the mesh with one of the
// same triangles (only vertices moved) refits the existing tree instead of building a new one.
class MeshCollider final : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;
    const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    // How the last mesh change was applied, for tests and benchmarks.
    int RebuildCount() const { return rebuilds_; }
    int RefitCount() const { return refits_; }

    static void Describe(Fields<MeshCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape() override;

  private:
    bool TryRefit();

    std::shared_ptr<const Mesh> mesh_;
    // Bullet reads the triangles from these arrays, kept alive beside the shape.
    std::vector<float> vertexData_;
    std::vector<int> indexData_;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    // The bounds the tree's quantisation was set up for.
    Vector3 builtLow_{0.0f};
    Vector3 builtHigh_{0.0f};
    int rebuilds_ = 0;
    int refits_ = 0;
};

}  // namespace platform
