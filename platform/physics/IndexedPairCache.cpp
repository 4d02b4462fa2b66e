/*
 * Keeps, next to Bullet's pair array, a list for each object of the proxies it is paired with, so
 * that one object's pairs can be found without scanning the array. Adding or removing a pair
 * updates the lists of both sides. The two bulk operations read a list, look up each pair by hash
 * and work in array order. An object without a PhysicsProxy has no list, and the bulk operations
 * then use Bullet's scan.
 */
#include "platform/physics/IndexedPairCache.h"

#include <algorithm>
#include <set>

#include "platform/physics/PhysicsInternal.h"

namespace platform {
namespace {

std::vector<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy* proxy) {
    PhysicsProxy* owner = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return owner != nullptr ? &owner->partners : nullptr;
}

// Fills the gap with the last entry, so a list keeps no order; the bulk operations order their
// work by array position instead.
void Unlink(std::vector<btBroadphaseProxy*>* list, btBroadphaseProxy* other) {
    if (list != nullptr) {
        auto it = std::find(list->begin(), list->end(), other);
        if (it != list->end()) {
            *it = list->back();
            list->pop_back();
        }
    }
}

}  // namespace

const std::vector<btBroadphaseProxy*>* IndexedPairCache::Partners(const btBroadphaseProxy* proxy) {
    return PartnersOf(proxy);
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Bullet hands back the existing pair when the two are already paired. Only a grown count
    // means a new one, so a repeated add leaves no duplicate in the lists.
    if (getNumOverlappingPairs() > before) {
        if (auto* list = PartnersOf(a)) {
            list->push_back(b);
        }
        if (auto* list = PartnersOf(b)) {
            list->push_back(a);
        }
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    // The count decides, not the returned pointer, which is the pair's user data and may be null
    // for a pair that did exist.
    if (getNumOverlappingPairs() < before) {
        Unlink(PartnersOf(a), b);
        Unlink(PartnersOf(b), a);
    }
    return data;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    const std::vector<btBroadphaseProxy*>* partners = PartnersOf(proxy);
    if (partners == nullptr) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // Bullet's scan removes the proxy's pair of lowest index, and a removal moves the last
    // pair into the freed place; so it is always the lowest index among those left.
    const btBroadphasePair* base = getOverlappingPairArrayPtr();
    // Collected before anything is removed, because each removal shrinks the partner list and
    // moves pairs about.
    std::set<int> indices;
    for (btBroadphaseProxy* other : *partners) {
        if (const btBroadphasePair* pair = findPair(proxy, other)) {
            indices.insert(static_cast<int>(pair - base));
        }
    }
    while (!indices.empty()) {
        const int index = *indices.begin();
        indices.erase(indices.begin());
        const int last = getNumOverlappingPairs() - 1;
        // With 10 pairs and indices 2, 5 and 9, removing 2 moves pair 9 into place 2, so 9 is
        // replaced by 2 and the set becomes 2 and 5.
        if (last != index && indices.erase(last) > 0) {
            indices.insert(index);
        }
        btBroadphasePair& pair = getOverlappingPairArrayPtr()[index];
        // Goes through this class's own override, which keeps both partner lists in step.
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const std::vector<btBroadphaseProxy*>* partners = PartnersOf(proxy);
    if (partners == nullptr) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // In the order of the pair array, as Bullet's scan cleans them.
    std::vector<btBroadphasePair*> pairs;
    pairs.reserve(partners->size());
    for (btBroadphaseProxy* other : *partners) {
        if (btBroadphasePair* pair = findPair(proxy, other)) {
            pairs.push_back(pair);
        }
    }
    // The pointers lie in one array, so address order is index order. Cleaning frees a pair's
    // algorithm without removing the pair, so they stay valid.
    std::sort(pairs.begin(), pairs.end());
    for (btBroadphasePair* pair : pairs) {
        cleanOverlappingPair(*pair, dispatcher);
    }
}

}  // namespace platform
