// Trigger callbacks: who is inside each trigger after the step, against who was before.
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// Works out enter, stay and exit for each trigger by comparing the colliders that penetrate it now
// with the list kept from the last call. For each trigger it gathers records from Bullet's contact
// manifolds, orders them by serial, compares the two lists and stores the new one in the record.
// Callbacks are only queued during the walk and run after it, so code they call cannot change the
// trigger list while it is being iterated.
void PhysicsWorld::DeliverTriggers() {
    std::vector<Delivery> deliveries;
    btManifoldArray manifolds;
    std::vector<ColliderRecord*> current;
    std::vector<Inside> now;
    triggers_.ForEach(colliders_, [&](ColliderRecord& trigger) {
        auto* ghost = static_cast<btPairCachingGhostObject*>(trigger.object.get());
        current.clear();
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            // The ghost's own cache tells only whose bounds overlap; the algorithm holding the
            // contacts belongs to the world's pair.
            btBroadphasePair* pair =
                world_->getPairCache()->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (pair == nullptr || pair->m_algorithm == nullptr) {
                continue;
            }
            // getAllContactManifolds appends, so the previous pair's manifolds must go first.
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                btPersistentManifold* manifold = manifolds[m];
                // Bullet may put the ghost on either side; the other side's body and child index
                // name the visitor.
                const bool ghostIs0 = manifold->getBody0() == ghost;
                for (int p = 0; p < manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    // Bullet also keeps points that are close but apart: a distance of 0.01 does
                    // not count as inside, -0.01 does.
                    if (point.getDistance() < 0.0f) {
                        ColliderRecord* record =
                            ghostIs0 ? RecordAt(manifold->getBody1(), point.m_index1)
                                     : RecordAt(manifold->getBody0(), point.m_index0);
                        if (record != nullptr && record != &trigger) {
                            current.push_back(record);
                        }
                        break;
                    }
                }
            }
        }
        const auto bySerial = [](const ColliderRecord* x, const ColliderRecord* y) {
            return x->serial < y->serial;
        };
        std::sort(current.begin(), current.end(), bySerial);
        // A collider can appear through several manifolds. Sorting makes the repeats adjacent, so
        // serials 7, 3, 7 become 3, 7.
        current.erase(std::unique(current.begin(), current.end()), current.end());
        // Colliders that left the world since the last step end silently.
        std::vector<Inside>& previous = trigger.inside;
        // Must precede the exit pass below, which dereferences the looked-up record without a
        // check.
        std::erase_if(previous,
                      [this](const Inside& in) { return !colliders_.Contains(in.handle); });
        const auto serialOf = [](const Inside& in, std::uint64_t serial) {
            return in.serial < serial;
        };
        const auto has = [&](const std::vector<Inside>& list, std::uint64_t serial) {
            // The binary search relies on both lists being in serial order, which holds because
            // each was filled from the sorted records.
            auto it = std::lower_bound(list.begin(), list.end(), serial, serialOf);
            return it != list.end() && it->serial == serial;
        };
        now.clear();
        for (ColliderRecord* other : current) {
            // With 3 and 7 inside before and 7 and 9 now, 7 gets stay, 9 gets enter, and 3 gets
            // exit in the loop below.
            const Hook hook = has(previous, other->serial) ? Hook::TriggerStay : Hook::TriggerEnter;
            deliveries.push_back(Delivery{hook, trigger.owner, other->owner, {}});
            deliveries.push_back(Delivery{hook, other->owner, trigger.owner, {}});
            now.push_back(Inside{other->self, other->serial});
        }
        for (const Inside& in : previous) {
            if (!has(now, in.serial)) {
                Collider* other = colliders_.Get(in.handle)->owner;
                deliveries.push_back(Delivery{Hook::TriggerExit, trigger.owner, other, {}});
                deliveries.push_back(Delivery{Hook::TriggerExit, other, trigger.owner, {}});
            }
        }
        previous.swap(now);
    });
    for (Delivery& d : deliveries) {
        Deliver(d);
    }
}

}  // namespace platform
