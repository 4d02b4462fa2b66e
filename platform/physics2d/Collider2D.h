#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/WorldMembership.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/physics2d/Physics2DRecords.h"
#include "platform/render/Mesh.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace platform {

class PhysicsWorld2D;
class Rigidbody2D;

// A solid contact in the 2D world as seen from one side.
struct Collision2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::vector<Vector2> points;
    // Points from the other collider toward this one.
    Vector2 normal{0.0f};

    GameObject* GetGameObject() const;
};

// A 2D shape in the plane of the object's x and y. Without a Rigidbody2D on it or an ancestor
// it is static and follows its transform.
class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const Vector2& Offset() const { return offset_; }
    void SetOffset(const Vector2& offset);
    Rigidbody2D* AttachedRigidbody() const;

    static void Describe(Fields<Collider2D>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The body this collider belongs to, without building anything.
    Rigidbody2D* FindBody() const;
    // The world calls it when it builds (see CreateFixtures).
    void BuildFixtures(b2Body& body, const Matrix4x4& toBody) { CreateFixtures(body, toBody); }
    // The world's record of this collider while it is in one.
    Collider2DHandle WorldHandle() const;

  protected:
    // Adds this collider's fixtures to the body; points map through `toBody` (collider local
    // space, offset included, into body space).
    virtual void CreateFixtures(b2Body& body, const Matrix4x4& toBody) = 0;
    void ShapeChanged();
    void AddFixture(b2Body& body, const b2Shape& shape);

    bool isTrigger_ = false;
    Vector2 offset_{0.0f};

  private:
    WorldMembership<PhysicsWorld2D, Collider2DRecord> membership_;
};

class BoxCollider2D final : public Collider2D {
  public:
    const Vector2& Size() const { return size_; }
    void SetSize(const Vector2& size);
    static void Describe(Fields<BoxCollider2D>& f);

  protected:
    void CreateFixtures(b2Body& body, const Matrix4x4& toBody) override;

  private:
    Vector2 size_{1.0f};
};

// An area bounded by paths: path 0 is the outline, later paths are openings in it.
class PolygonCollider2D final : public Collider2D {
  public:
    PolygonCollider2D();

    int PathCount() const { return static_cast<int>(paths_.size()); }
    // Growing adds empty paths, shrinking drops the last ones.
    void SetPathCount(int count);
    std::vector<Vector2> GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points);
    const std::vector<std::vector<Vector2>>& Paths() const { return paths_; }

    // A flat mesh (z = 0) of the area, in the body's space: the collider's placement relative
    // to its body is applied, then the body's position and rotation when asked for. Problems
    // with the paths are logged once as a warning each time they change; the mesh is then empty
    // or leaves the questionable parts open, never filled.
    std::shared_ptr<Mesh> CreateMesh(bool useBodyPosition, bool useBodyRotation);

    static void Describe(Fields<PolygonCollider2D>& f);

  protected:
    void CreateFixtures(b2Body& body, const Matrix4x4& toBody) override;

  private:
    std::vector<std::vector<Vector2>> paths_;
    std::string lastProblems_;
};

}  // namespace platform
