// Which pairs Bullet looks at (pair filter, layers, ignore pairs), collision callbacks from its
// manifolds, and the delivery of every callback after the step.
#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// The colliders a Bullet object stands for: the collider itself, or a dynamic body's parts.
template <class F>
bool AnyCollider(const PhysicsProxy& proxy, F&& f) {
    // A dynamic body's parts share one Bullet object, so f runs on them in turn and the search
    // stops at the first part that answers true. A body without parts gives false.
    if (StandsForParts(proxy)) {
        for (ColliderRecord* part : proxy.body->parts) {
            if (f(*part)) {
                return true;
            }
        }
        return false;
    }
    return proxy.collider != nullptr && f(*proxy.collider);
}

// IgnoreCollision writes every ignore pair into both sets, so searching one is enough and the
// smaller is chosen. With 1 entry in a and 40 in b, b is looked up in a's set.
bool Listed(const ColliderRecord& a, const ColliderRecord& b) {
    const bool aSmaller = a.ignored.size() <= b.ignored.size();
    const auto& set = aSmaller ? a.ignored : b.ignored;
    return set.contains(aSmaller ? &b : &a);
}

// One listed pair among the colliders is enough to make the two whole objects ignore each other,
// because the broadphase pairs objects, not parts. A body with three parts is kept from a floor as
// soon as one part ignores that floor.
bool Ignored(const PhysicsProxy& a, const PhysicsProxy& b) {
    return AnyCollider(a, [&b](ColliderRecord& ca) {
        return AnyCollider(b, [&ca](ColliderRecord& cb) { return Listed(ca, cb); });
    });
}

// Needs a proxy with a collider; both callers test that first.
int LayerOf(const PhysicsProxy& p) {
    return p.collider->owner->GetGameObject().Layer();
}

// The layer matrix may change while pairs exist, so it is asked in every step; ignore pairs
// are kept out of the pair cache altogether (see PhysicsWorld::IgnoreCollision).
bool LayersAllow(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsProxy* pa = ProxyOf(a);
    const PhysicsProxy* pb = ProxyOf(b);
    // Without a collider on the proxy there is no layer to look up, so the matrix does not
    // restrict such an object.
    if (pa == nullptr || pb == nullptr || pa->collider == nullptr || pb->collider == nullptr) {
        return true;
    }
    return Physics::LayersCollide(LayerOf(*pa), LayerOf(*pb));
}

class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Bullet skips its own group and mask test once a filter callback is installed, so the
        // test is repeated here, in both directions.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const PhysicsProxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsProxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // Objects that carry no proxy are judged by group and mask alone.
        if (a == nullptr || b == nullptr) {
            return true;
        }
        // Two colliders without a rigid body, such as a wall and a floor, never form a pair.
        if (a->body == nullptr && b->body == nullptr) {
            return false;
        }
        // At least one body is set by now, so equality can only mean two objects of the same body.
        // The pointer comparison comes first because it is cheaper than searching the ignore sets.
        return a->body != b->body && !Ignored(*a, *b);
    }
};

// Describes the contact as seen by one side: `other` is the opposite collider, and selfIsBody0
// says which end of the manifold the receiver is. A null manifold, as used for exits, gives a
// record without contact points.
Collision RecordFor(Collider* other, const btPersistentManifold* manifold, bool selfIsBody0) {
    Collision record;
    record.collider = other;
    record.rigidbody = other != nullptr ? other->AttachedRigidbody() : nullptr;
    if (manifold == nullptr) {
        return record;
    }
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        // For a ball (body 0) on a floor (body 1) Bullet's normal is (0, 1, 0). The ball's record
        // keeps it and the floor's gets (0, -1, 0), so each side sees the normal pointing toward
        // itself.
        const btManifoldPoint& p = manifold->getContactPoint(i);
        // Bullet's normal points from body 1 toward body 0.
        const Vector3 normal = FromBullet(p.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
        record.contacts.push_back(
            ContactPoint{FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                         normal, p.getDistance()});
        // Sums the points along the flipped normal: impulses of 2 and 3 along (0, 1, 0) add (0, 5,
        // 0) for body 0 and (0, -5, 0) for body 1.
        record.impulse += normal * p.getAppliedImpulse();
    }
    return record;
}

}  // namespace

std::unique_ptr<btOverlapFilterCallback> MakePairFilter() {
    return std::make_unique<PairFilter>();
}

ColliderRecord* RecordAt(const btCollisionObject* object, int childIndex) {
    const PhysicsProxy* proxy = ProxyOf(object);
    if (proxy == nullptr) {
        return nullptr;
    }
    if (StandsForParts(*proxy)) {
        const auto& parts = proxy->body->parts;
        // The child index is used directly as a position in parts, so parts must keep the order of
        // the shape's children. With a single part, or an index out of range such as -1, the first
        // part is the answer.
        if (parts.size() > 1 && childIndex >= 0 && childIndex < static_cast<int>(parts.size())) {
            return parts[static_cast<size_t>(childIndex)];
        }
        return parts.empty() ? nullptr : parts.front();
    }
    return proxy->collider;
}

Collider* ColliderAt(const btCollisionObject* object, int childIndex) {
    ColliderRecord* record = RecordAt(object, childIndex);
    return record != nullptr ? record->owner : nullptr;
}

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&NearCallback);
}

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet's test goes first; it already turns down pairs in which both objects are inactive,
    // which saves the layer lookup for them.
    return btCollisionDispatcher::needsCollision(a, b) && LayersAllow(a, b);
}

void PhysicsDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    // The downcast holds because the constructor of PhysicsDispatcher is what registers this
    // callback. A resting pair skips the default callback and with it the narrowphase.
    if (!static_cast<PhysicsDispatcher&>(dispatcher).resting_.Resting(pair)) {
        defaultNearCallback(pair, dispatcher, info);
    }
}

void Deliver(Delivery& d) {
    // The references are resolved only now, since an earlier callback of the same batch may have
    // destroyed either collider; the delivery is then dropped.
    Collider* self = d.self.Get();
    Collider* other = d.other.Get();
    if (self == nullptr || other == nullptr) {
        return;
    }
    ForEachActiveComponent(self->GetGameObject(), [&d, other](Component& c) {
        // Asked again for each component, because the handler of the one before may have destroyed
        // `other`, and the captured raw pointer would dangle.
        if (d.other.Get() == nullptr) {
            return;
        }
        switch (d.hook) {
            case Hook::CollisionEnter:
                c.OnCollisionEnter(d.record);
                break;
            case Hook::CollisionExit:
                c.OnCollisionExit(d.record);
                break;
            case Hook::TriggerEnter:
                c.OnTriggerEnter(*other);
                break;
            case Hook::TriggerStay:
                c.OnTriggerStay(*other);
                break;
            case Hook::TriggerExit:
                c.OnTriggerExit(*other);
                break;
        }
    });
}

void PhysicsWorld::ContactStarted(btPersistentManifold* manifold) {
    if (removing_ > 0) {
        return;
    }
    const PhysicsProxy* a = ProxyOf(manifold->getBody0());
    const PhysicsProxy* b = ProxyOf(manifold->getBody1());
    if (a->trigger || b->trigger) {
        return;
    }
    // Only the manifold is noted here. Its colliders are looked up in DeliverContacts, which also
    // sets `entered`.
    contacts_[manifold] = ContactEntry{};
    started_.push_back(manifold);
}

void PhysicsWorld::ContactEnded(btPersistentManifold* manifold) {
    auto it = contacts_.find(manifold);
    if (it == contacts_.end()) {
        return;
    }
    // An exit is queued only if the enter was reported, so a contact that starts and ends before
    // delivery produces neither. While removing_ is above zero the entry goes without an exit.
    if (removing_ == 0 && it->second.entered) {
        exits_.push_back(PendingExit{it->second.a, it->second.b});
    }
    contacts_.erase(it);
}

void PhysicsWorld::DeliverContacts() {
    // Everything is collected before the first callback runs, so handlers may change contacts_ and
    // the queues without disturbing these loops. Enters are delivered before exits.
    std::vector<Delivery> deliveries;
    auto started = std::move(started_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    started_.clear();
    for (btPersistentManifold* manifold : started) {
        // The pointer is only a key until it is found: a manifold that has ended is gone from
        // contacts_ and must not be dereferenced. `entered` stops a manifold queued twice from
        // being reported twice.
        auto it = contacts_.find(manifold);
        if (it == contacts_.end() || it->second.entered) {
            continue;
        }
        // The first contact point decides which part of a compound body is reported. Without
        // points, -1 makes RecordAt fall back to the first part.
        const int index0 =
            manifold->getNumContacts() > 0 ? manifold->getContactPoint(0).m_index0 : -1;
        const int index1 =
            manifold->getNumContacts() > 0 ? manifold->getContactPoint(0).m_index1 : -1;
        Collider* a = ColliderAt(manifold->getBody0(), index0);
        Collider* b = ColliderAt(manifold->getBody1(), index1);
        if (a == nullptr || b == nullptr) {
            // With the entry erased, ContactEnded will find nothing and send no exit for an enter
            // that was never reported.
            contacts_.erase(it);
            continue;
        }
        it->second.entered = true;
        it->second.a = a;
        it->second.b = b;
        // Each contact is told to both sides, and the points are copied now, while the manifold is
        // still alive.
        deliveries.push_back(Delivery{Hook::CollisionEnter, a, b, RecordFor(b, manifold, true)});
        deliveries.push_back(Delivery{Hook::CollisionEnter, b, a, RecordFor(a, manifold, false)});
    }
    auto exits = std::move(exits_);
    exits_.clear();
    for (PendingExit& e : exits) {
        deliveries.push_back(
            Delivery{Hook::CollisionExit, e.a, e.b, RecordFor(e.b.Get(), nullptr, true)});
        deliveries.push_back(
            Delivery{Hook::CollisionExit, e.b, e.a, RecordFor(e.a.Get(), nullptr, false)});
    }
    for (Delivery& d : deliveries) {
        Deliver(d);
    }
}

const btCollisionObject* PhysicsWorld::ObjectOf(const ColliderRecord& c) const {
    // A collider's own Bullet object wins; a part of a dynamic body has none and falls back to the
    // body's shared object.
    if (c.object != nullptr) {
        return c.object.get();
    }
    if (c.attached != nullptr) {
        return c.attached->body.get();
    }
    return nullptr;
}

void PhysicsWorld::CleanPair(const btCollisionObject* a, const btCollisionObject* b) {
    if (a == nullptr || b == nullptr || a->getBroadphaseHandle() == nullptr ||
        b->getBroadphaseHandle() == nullptr) {
        return;
    }
    // Dropping the pair releases its contacts, which would otherwise keep holding the bodies.
    world_->getPairCache()->removeOverlappingPair(
        const_cast<btBroadphaseProxy*>(a->getBroadphaseHandle()),
        const_cast<btBroadphaseProxy*>(b->getBroadphaseHandle()), dispatcher_.get());
}

void PhysicsWorld::RestorePair(const btCollisionObject* a, const btCollisionObject* b) {
    // Two parts of one body share an object, hence a == b. An object without a broadphase handle
    // is not in the broadphase and cannot be paired.
    if (a == nullptr || b == nullptr || a == b || a->getBroadphaseHandle() == nullptr ||
        b->getBroadphaseHandle() == nullptr) {
        return;
    }
    auto* pa = const_cast<btBroadphaseProxy*>(a->getBroadphaseHandle());
    auto* pb = const_cast<btBroadphaseProxy*>(b->getBroadphaseHandle());
    btOverlappingPairCache* cache = world_->getPairCache();
    // The broadphase only pairs objects when they start to overlap, so a pair that was kept out
    // while ignored is put back by hand.
    if (cache->findPair(pa, pb) == nullptr &&
        TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
        // Bullet asks the pair filter again here, so the ignore sets must be updated before this
        // call or the pair is refused.
        cache->addOverlappingPair(pa, pb);
    }
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    ColliderRecord* ra = RecordOf(a);
    ColliderRecord* rb = RecordOf(b);
    if (ra == nullptr || rb == nullptr) {
        Log::Warning(Format("[Physics.IgnoreCollision] {0} or {1} is not enabled in a scene",
                            a.Name(), b.Name()));
        return;
    }
    Flush();
    const bool was = Listed(*ra, *rb);
    // Both sets change together, because Listed searches only one of them.
    if (ignore && !was) {
        ra->ignored.insert(rb);
        rb->ignored.insert(ra);
    } else if (!ignore && was) {
        ra->ignored.erase(rb);
        rb->ignored.erase(ra);
    }
    const btCollisionObject* oa = ObjectOf(*ra);
    const btCollisionObject* ob = ObjectOf(*rb);
    if (ignore) {
        CleanPair(oa, ob);
    } else {
        RestorePair(oa, ob);
    }
    for (const btCollisionObject* o : {oa, ob}) {
        // A sleeping body would not notice the change: a crate asleep on a floor it now ignores
        // would stay hanging there.
        if (o != nullptr && !o->isStaticOrKinematicObject()) {
            o->activate(true);
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    const ColliderRecord* ra = colliders_.Get(a.WorldHandle());
    const ColliderRecord* rb = colliders_.Get(b.WorldHandle());
    // A collider without a record counts as not ignored.
    return ra != nullptr && rb != nullptr && Listed(*ra, *rb);
}

void PhysicsWorld::RefreshLayerPairs(int layer1, int layer2) {
    btOverlappingPairCache* cache = world_->getPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const PhysicsProxy* p0 = ProxyOf(o0);
        const PhysicsProxy* p1 = ProxyOf(o1);
        if (p0 == nullptr || p1 == nullptr || p0->collider == nullptr || p1->collider == nullptr) {
            continue;
        }
        const int l0 = LayerOf(*p0);
        const int l1 = LayerOf(*p1);
        if ((l0 == layer1 && l1 == layer2) || (l0 == layer2 && l1 == layer1)) {
            // Cleaning frees the pair's contacts but leaves the pair in the cache, so the loop
            // index stays valid and needsCollision asks the new matrix in the next step.
            cache->cleanOverlappingPair(pairs[i], dispatcher_.get());
            // The argument is Bullet's force flag: with false, a static or kinematic object is
            // left as it is.
            o0->activate(!o0->isStaticOrKinematicObject());
            o1->activate(!o1->isStaticOrKinematicObject());
        }
    }
}

}  // namespace platform
