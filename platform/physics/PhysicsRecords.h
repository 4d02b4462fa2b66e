#pragma once
// What the 3D world keeps for each collider, body and joint that joined it. The components
// hold only their settings and a handle; the Bullet objects and the bookkeeping live here.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/core/SlotMap.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class btBroadphaseProxy;
class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btGeneric6DofSpring2Constraint;
class btMotionState;
class btRigidBody;

namespace platform {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;
class Rigidbody;
class Transform;
struct BodyRecord;

enum class BodyKind { Static = 0, Kinematic = 1, Dynamic = 2 };

struct ColliderRecord;
using ColliderHandle = SlotHandle<ColliderRecord>;

// What a Bullet collision object stands for; its user pointer.
struct PhysicsProxy {
    PhysicsWorld* world = nullptr;
    ColliderRecord* collider = nullptr;  // the collider, or a dynamic body's first part
    BodyRecord* body = nullptr;          // the attached body, if any
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    // Moves on, unique within the world, whenever the world places or reshapes the object.
    std::uint64_t changeStamp = 0;
    // The broadphase proxies paired with the object (see IndexedPairCache).
    std::vector<btBroadphaseProxy*> partners;
};

// A collider in a trigger, as of the last step.
struct Inside {
    ColliderHandle handle;
    std::uint64_t serial = 0;
};

struct ColliderRecord {
    explicit ColliderRecord(Collider& c);
    ~ColliderRecord();

    Collider* owner;
    ColliderHandle self;
    // Order of joining the world: triggers report who is inside in this order, the same in
    // every run (an order of addresses would not be).
    std::uint64_t serial = 0;
    std::unique_ptr<btCollisionShape> shape;
    // Set for colliders that are collision objects of their own (static, kinematic, trigger).
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btMotionState> motion;
    PhysicsProxy proxy;
    BodyRecord* attached = nullptr;
    // Pose last given to Bullet, to tell whether the transform moved.
    Vector3 syncedPosition{0.0f};
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 syncedScale{1.0f};
    // The transform's version when the world last compared it with the pose above.
    std::uint64_t seenVersion = 0;
    // Ignore pairs; a set, since a ground may be ignored by every block.
    std::unordered_set<const ColliderRecord*> ignored;
    // Triggers: who is inside, in the order of their serials.
    std::vector<Inside> inside;
    // Marks of the world's ordered lists (see SlotOrder).
    std::uint64_t standaloneMark = 0;
    std::uint64_t triggerMark = 0;
    bool dirty = false;
};

struct JointRecord;
using JointHandle = SlotHandle<JointRecord>;
using BodyHandle = SlotHandle<BodyRecord>;

struct BodyRecord {
    explicit BodyRecord(Rigidbody& b);
    ~BodyRecord();

    Rigidbody* owner;
    Transform* transform;
    BodyHandle self;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btMotionState> motion;
    std::unique_ptr<btCompoundShape> compound;
    PhysicsProxy proxy;
    // The solid colliders that make the body's shape, in compound child order.
    std::vector<ColliderRecord*> parts;
    // Every collider attached to the body: its parts and the objects of its own under it.
    std::vector<ColliderRecord*> attached;
    // Joints built on this body, on either side.
    std::vector<JointHandle> joints;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
    // From the object's origin to the centre of mass, in the body's space and scaled: Bullet's
    // body sits there, its parts around it.
    Vector3 centerOffset{0.0f};
    // The pose last written to the transform, to tell code moving the transform from physics.
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 syncedScale{1.0f};
    // The transform's version when the world last looked at it or wrote to it.
    std::uint64_t seenVersion = 0;
    std::uint64_t orderMark = 0;
    bool dirty = false;
};

struct JointRecord {
    explicit JointRecord(ConfigurableJoint& j);
    ~JointRecord();

    ConfigurableJoint* owner;
    JointHandle self;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyRecord* builtBody = nullptr;
    BodyRecord* builtConnected = nullptr;
    std::uint64_t orderMark = 0;
    bool dirty = false;
};

}  // namespace platform
