#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace platform {

// Bullet's hashed pair cache, with the pairs of each of the world's objects at hand (in the
// object's PhysicsProxy). Removing an object, or forgetting its contacts after its shape
// changed, then visits that object's own pairs instead of every pair in the world, which made
// both cost as much as the whole scene. The pairs are visited in the order Bullet's own scan
// takes, so the pair array ends the same and nothing downstream changes.
class IndexedPairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The proxies paired with this one; null for an object that is not the world's.
    static const std::vector<btBroadphaseProxy*>* Partners(const btBroadphaseProxy* proxy);
};

}  // namespace platform
