// Queries of the 3D world: rays.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// Casts a ray into the Bullet world and reports the nearest collider that passes a layer mask and
// a trigger switch. Raycast builds pending changes, then hands Bullet a callback that filters
// candidates by their PhysicsProxy and remembers which child shape was struck. That index later
// picks one collider out of a body made of several parts.
class ClosestHit final : public btCollisionWorld::ClosestRayResultCallback {
  public:
    ClosestHit(const btVector3& from, const btVector3& to, unsigned mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* p = ProxyOf(object);
        if (p == nullptr || p->collider == nullptr) {
            // An object without a proxy passes the filter; one whose proxy names no collider is
            // skipped.
            return p == nullptr;
        }
        if (p->trigger && !triggers_) {
            return false;
        }
        const int layer = p->collider->owner->GetGameObject().Layer();
        // The range check comes first because shifting by a negative count or by 32 is undefined.
        // Layer 3 tests bit value 8.
        return layer >= 0 && layer < 32 && (mask_ & (1u << layer)) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        // Bullet reports a hit only if it is nearer than the last, so the final value belongs to
        // the closest one.
        childIndex =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }
    int childIndex = -1;

  private:
    unsigned mask_;
    bool triggers_;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, unsigned layerMask, bool hitTriggers) {
    hit = RaycastHit{};
    const Vector3 unit = Vec3::Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (unit == Vec3::Zero || !(maxDistance > 0.0f)) {
        return false;
    }
    Flush();
    // The cap keeps the ray's end finite when the caller passes infinity.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    ClosestHit callback(from, to, layerMask, hitTriggers);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    const auto* object = callback.m_collisionObject;
    const PhysicsProxy* proxy = ProxyOf(object);
    // With a single part the index may be a triangle number of a mesh, so it is used only for
    // several parts.
    const bool compound =
        proxy != nullptr && proxy->body != nullptr && proxy->body->parts.size() > 1;
    hit.collider = ColliderAt(object, compound ? callback.childIndex : -1);
    if (hit.collider == nullptr) {
        return false;
    }
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = FromBullet(callback.m_hitNormalWorld);
    // The fraction runs along the capped ray: 0.25 of a reach of 50 gives 12.5.
    hit.distance = callback.m_closestHitFraction * reach;
    return true;
}

}  // namespace platform
