#pragma once
// Helpers shared by the files of the 3D world; not for users of the platform.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RestingTriggerPairs.h"

namespace platform {

inline PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

// A dynamic body's Bullet object stands for its parts; any other for its own collider.
inline bool StandsForParts(const PhysicsProxy& proxy) {
    return proxy.kind == BodyKind::Dynamic && !proxy.trigger && proxy.body != nullptr;
}

// The collider of a dynamic body that a contact or ray touched, from Bullet's child index.
ColliderRecord* RecordAt(const btCollisionObject* object, int childIndex);
Collider* ColliderAt(const btCollisionObject* object, int childIndex);

// The broadphase rule: a pair needs a rigid body on one side, two different bodies and no
// ignore pair. Made by the world, kept by Bullet's pair cache.
std::unique_ptr<btOverlapFilterCallback> MakePairFilter();

// Adds the engine's layer matrix to Bullet's own test; runs for every pair in every step, so it
// stays cheap. Trigger pairs against static colliders that did not change skip the narrowphase.
class PhysicsDispatcher final : public btCollisionDispatcher {
  public:
    explicit PhysicsDispatcher(btCollisionConfiguration* configuration);
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    RestingTriggerPairs& RestingPairs() { return resting_; }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    RestingTriggerPairs resting_;
};

// A callback to deliver once the step is over, to the active components of `self`'s object.
enum class Hook { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
struct Delivery {
    Hook hook;
    Ref<Collider> self;
    Ref<Collider> other;
    Collision record;
};
void Deliver(Delivery& d);

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

inline Pose WorldPose(const Transform& t) {
    return Pose{t.Position(), t.Rotation(), t.LossyScale()};
}

// The collision object's pose: the transform's, moved by the shape's scaled centre.
inline btTransform ObjectTransform(const Pose& pose, const Vector3& center) {
    return ToBullet(pose.position + pose.rotation * (center * pose.scale), pose.rotation);
}

}  // namespace platform
