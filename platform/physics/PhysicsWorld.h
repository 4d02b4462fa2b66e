#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SlotMap.h"
#include "platform/core/SlotOrder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SleepSettings.h"

class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btOverlapFilterCallback;
class btPersistentManifold;
class btCollisionObject;
class btRigidBody;
class btGeneric6DofSpring2Constraint;
class btTransform;

namespace platform {

// One Bullet world per scene (and any separate worlds it steps after itself, see
// SeparatePhysicsWorld), stepped once in every fixed step of the scene, after the
// components' FixedUpdate: transforms that code moved are pushed to Bullet, the world steps by
// the fixed delta, dynamic bodies write their pose back, then contact and trigger callbacks run.
//
// The world owns a record for every collider, body and joint that joined it (Bullet objects and
// bookkeeping); a component holds only its settings and a handle to its record.
class PhysicsWorld final : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static PhysicsWorld& Of(Scene& scene) { return *scene.GetOrAddSystem<PhysicsWorld>(); }
    // The world a member joins: the separate world named by the nearest SeparatePhysicsWorld on
    // its object or above it, else the scene's.
    static PhysicsWorld& Of(Component& member);
    // The scene's separate world of this name, made on demand with this world's gravity and
    // sleep settings and stepped after it (while it has bodies), in the order they were made.
    PhysicsWorld& Separate(const std::string& name);
    // The separate worlds made so far, in the order they step.
    std::vector<PhysicsWorld*> SeparateWorlds() const;

    void FixedStep() override;
    void OnObjectDestroyed(GameObject& object) override;

    // Builds what changed since the last step (new, enabled or reshaped colliders and bodies).
    void Flush();

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    // Applies to every dynamic body, those built later too.
    const SleepSettings& Sleep() const { return sleep_; }
    void SetSleep(const SleepSettings& sleep);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, unsigned layerMask, bool hitTriggers);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Drops cached contacts between bodies on these layers after the matrix changed.
    void RefreshLayerPairs(int layer1, int layer2);

    // Time spent in the last fixed step: the whole FixedStep, and Bullet's own stepSimulation
    // inside it, so tools can tell the engine's share from the solver's (the separate worlds'
    // steps included).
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

    // Membership (see WorldMembership): a token that expires with the world, joining and
    // leaving, and whether a handle still names a record.
    std::weak_ptr<void> Alive() const { return alive_; }
    ColliderHandle Join(Collider& collider);
    BodyHandle Join(Rigidbody& body);
    JointHandle Join(ConfigurableJoint& joint);
    void Leave(ColliderHandle handle);
    void Leave(BodyHandle handle);
    void Leave(JointHandle handle);
    bool Has(ColliderHandle handle) const { return colliders_.Contains(handle); }
    bool Has(BodyHandle handle) const { return bodies_.Contains(handle); }
    bool Has(JointHandle handle) const { return joints_.Contains(handle); }

    // What the members ask of their records.
    // Builds the member again before the next step (a collider's body too; a body's colliders).
    void Rebuild(ColliderHandle handle);
    void Rebuild(BodyHandle handle);
    void Rebuild(JointHandle handle);
    Rigidbody* AttachedBody(ColliderHandle handle);
    // The collider's shape, unless it is about to be built again.
    btCollisionShape* RefittableShape(ColliderHandle handle);
    // The shape's triangles moved in place: bounds and cached contacts are refreshed.
    void ShapeRefitted(ColliderHandle handle);
    // The dynamic body, built first if it has to be; BuiltBody does not build.
    btRigidBody* BulletBody(BodyHandle handle);
    btRigidBody* BuiltBody(BodyHandle handle);
    // From the object's origin to where Bullet's body sits, in the body's space.
    Vector3 CenterOffset(BodyHandle handle) const;
    void Move(BodyHandle handle, std::optional<Vector3> position,
              std::optional<Quaternion> rotation);
    btGeneric6DofSpring2Constraint* Constraint(JointHandle handle);
    // Bullet's pose for a dynamic body after a step, for its transform (see WriteNestedPoses).
    void ReceivePose(BodyRecord& b, const btTransform& pose);

  private:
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

    // Membership and the lists of what to build (PhysicsWorld.cpp).
    void MarkDirty(ColliderRecord& c);
    void MarkDirty(BodyRecord& b);
    void MarkDirty(JointRecord& j);
    // Every collider of the object and its descendants, for changes of attachment.
    void MarkSubtreeDirty(GameObject& object);
    // Moves the collider to another body (or none); the body it leaves is built again.
    void Attach(ColliderRecord& c, BodyRecord* body);
    ColliderRecord* RecordOf(const Collider& c);
    BodyRecord* RecordOf(const Rigidbody& b);

    // Bodies and colliders in Bullet (PhysicsBodies.cpp).
    void Build(ColliderRecord& c);
    void Build(BodyRecord& b);
    void AddStandalone(ColliderRecord& c);
    void ReplaceShape(ColliderRecord& c);
    void RemoveFromBullet(ColliderRecord& c);
    void RemoveFromBullet(BodyRecord& b);
    void ForgetContacts(const btCollisionObject* object);
    void PushTransforms();
    // A body's object under another object takes its pose once the step is over, the outermost
    // first: writing an object moves every object under it, so a body under another body would
    // otherwise be moved off its own pose whenever Bullet wrote it first (and then be put there
    // as if code had moved it). Bullet's order is no help: a body that leaves the world hands
    // its place to the last one.
    void WritePose(BodyRecord& b, const Vector3& position, const Quaternion& rotation);
    void WriteNestedPoses();
    // Notes that the world placed or reshaped the object (see RestingTriggerPairs).
    void Stamp(PhysicsProxy& proxy) { proxy.changeStamp = ++changeClock_; }

    // Joints (PhysicsJoints.cpp).
    void Build(JointRecord& j);
    void RemoveFromBullet(JointRecord& j);
    void CheckBrokenJoints();

    // Contacts and ignore pairs (PhysicsContacts.cpp), triggers (PhysicsTriggers.cpp).
    void DeliverContacts();
    void DeliverTriggers();
    void CleanPair(const btCollisionObject* a, const btCollisionObject* b);
    void RestorePair(const btCollisionObject* a, const btCollisionObject* b);
    const btCollisionObject* ObjectOf(const ColliderRecord& c) const;

    Scene& scene_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<class PhysicsDispatcher> dispatcher_;
    // Outlives the broadphase, which uses it.
    std::unique_ptr<class IndexedPairCache> pairCache_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    SlotMap<ColliderRecord> colliders_;
    SlotMap<BodyRecord> bodies_;
    SlotMap<JointRecord> joints_;
    // Passes whose order is part of the result keep the order of joining (or of building).
    SlotOrder<BodyRecord, &BodyRecord::orderMark> bodyOrder_;
    SlotOrder<JointRecord, &JointRecord::orderMark> jointOrder_;
    // Colliders that are collision objects of their own and follow their transforms.
    SlotOrder<ColliderRecord, &ColliderRecord::standaloneMark> standalone_;
    SlotOrder<ColliderRecord, &ColliderRecord::triggerMark> triggers_;
    std::vector<ColliderHandle> dirtyColliders_;
    std::vector<BodyHandle> dirtyBodies_;
    std::vector<JointHandle> dirtyJoints_;
    std::unordered_map<btPersistentManifold*, ContactEntry> contacts_;
    std::vector<btPersistentManifold*> started_;
    std::vector<PendingExit> exits_;
    // While objects leave the world their contacts end silently.
    int removing_ = 0;
    std::uint64_t serials_ = 0;
    std::uint64_t changeClock_ = 0;
    SleepSettings sleep_;
    StepTimings lastTimings_;
    struct NestedPose {
        BodyRecord* body;
        int depth;
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<NestedPose> nestedPoses_;
    bool stepping_ = false;
    // Separate worlds, by name, in the order they were made.
    std::vector<std::pair<std::string, std::unique_ptr<PhysicsWorld>>> separate_;
};

}  // namespace platform
