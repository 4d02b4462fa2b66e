#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btOverlapFilterCallback;
class btPersistentManifold;
class btCollisionObject;

namespace platform {

// One Bullet world per scene, stepped once in every fixed step of the scene, after the
// components' FixedUpdate: transforms that code moved are pushed to Bullet, the world steps by
// the fixed delta, dynamic bodies write their pose back, then contact and trigger callbacks run.
class PhysicsWorld final : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return *scene.GetOrAddSystem<PhysicsWorld>(); }

    void FixedStep() override;
    void OnObjectDestroyed(GameObject& object) override;

    // Builds what changed since the last step (new, enabled or reshaped colliders and bodies).
    void Flush();

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, unsigned layerMask, bool hitTriggers);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Drops cached contacts between bodies on these layers after the matrix changed.
    void RefreshLayerPairs(int layer1, int layer2);

    // Time spent in the last fixed step: the whole FixedStep, and Bullet's own stepSimulation
    // inside it, so tools can tell the engine's share from the solver's.
    struct StepTimings {
        double stepSeconds = 0.0;
        double bulletSeconds = 0.0;
    };
    const StepTimings& LastStepTimings() const { return lastTimings_; }

    // Collision objects in the Bullet world, for tests.
    int CollisionObjectCount() const;
    btDiscreteDynamicsWorld& Bullet() { return *world_; }

    // Contact bookkeeping from Bullet's manifold callbacks.
    void ContactStarted(btPersistentManifold* manifold);
    void ContactEnded(btPersistentManifold* manifold);

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class MeshCollider;
    friend class ConfigurableJoint;

    struct ContactEntry {
        Ref<Collider> a;
        Ref<Collider> b;
        bool entered = false;  // enter delivered
        bool ended = false;
    };
    struct PendingExit {
        Ref<Collider> a;
        Ref<Collider> b;
    };

    void Register(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Collider& collider);
    void Unregister(Rigidbody& body);
    void MarkDirty(Collider& collider);
    void MarkDirty(Rigidbody& body);
    void Register(ConfigurableJoint& joint);
    void Unregister(ConfigurableJoint& joint);
    void MarkDirty(ConfigurableJoint& joint);
    void Build(ConfigurableJoint& joint);
    void RemoveFromBullet(ConfigurableJoint& joint);
    void CheckBrokenJoints();
    // Every collider of the object and its descendants, for changes of attachment.
    void MarkSubtreeDirty(GameObject& object);

    void RemoveFromBullet(Collider& collider);
    void RemoveFromBullet(Rigidbody& body);
    void Build(Collider& collider);
    void Build(Rigidbody& body);
    void AddStandalone(Collider& collider);
    void ReplaceShape(Collider& collider);
    void ShapeRefitted(Collider& collider);
    void ForgetContacts(const btCollisionObject* object);
    void CleanPair(const btCollisionObject* a, const btCollisionObject* b);
    void RestorePair(const btCollisionObject* a, const btCollisionObject* b);
    const btCollisionObject* ObjectOf(const Collider& collider) const;

    void PushTransforms();
    // Notes that the world placed or reshaped the object (see RestingTriggerPairs).
    void Stamp(PhysicsProxy& proxy) { proxy.changeStamp = ++changeClock_; }
    void DeliverContacts();
    void DeliverTriggers();

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<class PhysicsDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> triggers_;
    // Colliders that are collision objects of their own and follow their transforms.
    std::vector<Collider*> standalone_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<ConfigurableJoint*> joints_;
    std::vector<ConfigurableJoint*> dirtyJoints_;
    std::unordered_map<btPersistentManifold*, ContactEntry> contacts_;
    std::vector<btPersistentManifold*> started_;
    std::vector<PendingExit> exits_;
    // While objects leave the world their contacts end silently.
    int removing_ = 0;
    std::uint64_t serials_ = 0;
    std::uint64_t changeClock_ = 0;
    StepTimings lastTimings_;
};

}  // namespace platform
