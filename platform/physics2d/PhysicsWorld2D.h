#pragma once
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

class b2World;

namespace platform {

// One Box2D world per scene, stepped in every fixed step after the components' FixedUpdate;
// 2D contact and trigger callbacks run after the step.
class PhysicsWorld2D final : public SceneSystem {
  public:
    explicit PhysicsWorld2D(Scene& scene);
    ~PhysicsWorld2D() override;

    static PhysicsWorld2D& Of(Scene& scene) { return *scene.GetOrAddSystem<PhysicsWorld2D>(); }

    void FixedStep() override;
    void OnObjectDestroyed(GameObject& object) override;
    void Flush();

    Vector2 Gravity() const;
    void SetGravity(const Vector2& gravity);
    int BodyCount() const;
    b2World& Box2D() { return *world_; }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Listener;

    struct Touch {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        bool trigger;
        Collision2D forA;
        Collision2D forB;
    };

    void Register(Collider2D& c);
    void Register(Rigidbody2D& b);
    void Unregister(Collider2D& c);
    void Unregister(Rigidbody2D& b);
    void MarkDirty(Collider2D& c);
    void MarkDirty(Rigidbody2D& b);
    void Build(Collider2D& c);
    void Build(Rigidbody2D& b);
    void DestroyFixtures(Collider2D& c);
    void PushTransforms();
    void PullTransforms();
    void Deliver();

    Scene& scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> dirtyColliders_;
    std::vector<Rigidbody2D*> dirtyBodies_;
    std::vector<Touch> began_;
    std::vector<Touch> ended_;
    std::vector<Touch> triggersInside_;
    int removing_ = 0;
};

}  // namespace platform
