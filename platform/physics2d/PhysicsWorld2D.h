#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SlotMap.h"
#include "platform/core/SlotOrder.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2DRecords.h"
#include "platform/physics2d/Rigidbody2D.h"

class b2World;

namespace platform {

// One Box2D world per scene, stepped in every fixed step after the components' FixedUpdate;
// 2D contact and trigger callbacks run after the step. Like the 3D world it owns a record of
// every collider and body that joined it, reached through the component's handle.
class PhysicsWorld2D final : public SceneSystem {
  public:
    explicit PhysicsWorld2D(Scene& scene);
    ~PhysicsWorld2D() override;

    static PhysicsWorld2D& Of(Scene& scene) { return *scene.GetOrAddSystem<PhysicsWorld2D>(); }
    // The world a member joins: its scene's.
    static PhysicsWorld2D& Of(Component& member) { return Of(member.GetScene()); }

    void FixedStep() override;
    void OnObjectDestroyed(GameObject& object) override;
    void Flush();

    Vector2 Gravity() const;
    void SetGravity(const Vector2& gravity);
    int BodyCount() const;
    b2World& Box2D() { return *world_; }

    // Membership (see WorldMembership).
    std::weak_ptr<void> Alive() const { return alive_; }
    Collider2DHandle Join(Collider2D& collider);
    Body2DHandle Join(Rigidbody2D& body);
    void Leave(Collider2DHandle handle);
    void Leave(Body2DHandle handle);
    bool Has(Collider2DHandle handle) const { return colliders_.Contains(handle); }
    bool Has(Body2DHandle handle) const { return bodies_.Contains(handle); }

    // What the members ask of their records.
    void Rebuild(Collider2DHandle handle);
    void Rebuild(Body2DHandle handle);
    Rigidbody2D* AttachedBody(Collider2DHandle handle);
    void AddedFixture(Collider2DHandle handle, b2Fixture* fixture);
    // The Box2D body, built first if it has to be.
    b2Body* Box2DBody(Body2DHandle handle);
    void Move(Body2DHandle handle, const Vector2& position);

  private:
    class Listener;

    struct Touch {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        bool trigger;
        Collision2D forA;
        Collision2D forB;
    };

    void MarkDirty(Collider2DRecord& c);
    void MarkDirty(Body2DRecord& b);
    void Attach(Collider2DRecord& c, Body2DRecord* body);
    Collider2DRecord* RecordOf(const Collider2D& c);
    Body2DRecord* RecordOf(const Rigidbody2D& b);
    void Build(Collider2DRecord& c);
    void Build(Body2DRecord& b);
    void DestroyFixtures(Collider2DRecord& c);
    // The body's colliders in the order they joined.
    std::vector<Collider2DRecord*> AttachedInOrder(Body2DRecord& b) const;
    void PushTransforms();
    void PullTransforms();
    void Deliver();

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    SlotMap<Collider2DRecord> colliders_;
    SlotMap<Body2DRecord> bodies_;
    SlotOrder<Collider2DRecord, &Collider2DRecord::orderMark> colliderOrder_;
    SlotOrder<Body2DRecord, &Body2DRecord::orderMark> bodyOrder_;
    std::vector<Collider2DHandle> dirtyColliders_;
    std::vector<Body2DHandle> dirtyBodies_;
    std::vector<Touch> began_;
    std::vector<Touch> ended_;
    std::vector<Touch> triggersInside_;
    int removing_ = 0;
    std::uint64_t serials_ = 0;
};

}  // namespace platform
