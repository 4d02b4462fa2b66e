// The world itself: Bullet's objects, membership of colliders, bodies and joints, the lists of
// what to build, and the fixed step.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "platform/core/Time.h"
#include "platform/physics/IndexedPairCache.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SeparatePhysicsWorld.h"

namespace platform {
namespace {

// Keeps the records of colliders, bodies and joints in step with Bullet and advances the
// simulation. Joining creates a record and queues it; nothing is built until Flush, which works
// through the queues in order of dependence. FixedStep flushes, pushes transforms, steps Bullet
// and then delivers callbacks, after which it does the same for the separate worlds that have
// bodies. Bullet's contact callbacks are plain functions shared by all worlds, so they find the
// world to notify through the proxy of the manifold's first body.
void OnContactStarted(btPersistentManifold* const& manifold) {
    const PhysicsProxy* proxy = ProxyOf(manifold->getBody0());
    if (proxy != nullptr && proxy->world != nullptr && ProxyOf(manifold->getBody1()) != nullptr) {
        proxy->world->ContactStarted(manifold);
    }
}
void OnContactEnded(btPersistentManifold* const& manifold) {
    const PhysicsProxy* proxy = ProxyOf(manifold->getBody0());
    if (proxy != nullptr && proxy->world != nullptr && ProxyOf(manifold->getBody1()) != nullptr) {
        proxy->world->ContactEnded(manifold);
    }
}

}  // namespace

BodyRecord::BodyRecord(Rigidbody& b) : owner(&b), transform(&b.GetTransform()) {}
// The record destructors are defined here because the header only forward-declares the Bullet
// types their unique_ptrs delete.
BodyRecord::~BodyRecord() = default;
ColliderRecord::ColliderRecord(Collider& c) : owner(&c) {}
ColliderRecord::~ColliderRecord() = default;
JointRecord::JointRecord(ConfigurableJoint& j) : owner(&j) {}
JointRecord::~JointRecord() = default;

// Members are initialized in the header's order of declaration, which must keep the configuration,
// dispatcher, pair cache, broadphase and solver ahead of the world that receives their raw
// pointers.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<PhysicsDispatcher>(configuration_.get())),
      pairCache_(std::make_unique<IndexedPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(pairCache_.get())),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      ghostCallback_(std::make_unique<btGhostPairCallback>()),
      filter_(MakePairFilter()) {
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Without this callback Bullet does not fill the ghosts' own overlap caches, and
    // DeliverTriggers would find no pairs.
    world_->getPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects get their bounds updated when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    // These pointers are process-wide; a second world merely assigns the same functions again.
    gContactStartedCallback = &OnContactStarted;
    gContactEndedCallback = &OnContactEnded;
}

PhysicsWorld::~PhysicsWorld() {
    // Members see the world gone from here on; their records go with it.
    alive_.reset();
    // Raised for good, so contacts that end during the removals below are not reported.
    ++removing_;
    colliders_.ForEach([this](ColliderRecord& c) { RemoveFromBullet(c); });
    // Joints go before bodies because a Bullet constraint holds references to the bodies it links.
    joints_.ForEach([this](JointRecord& j) { RemoveFromBullet(j); });
    bodies_.ForEach([this](BodyRecord& b) { RemoveFromBullet(b); });
    // Destroyed by hand because the pair callbacks and the records are declared after world_ and
    // would otherwise be gone before it.
    world_.reset();
}

Vector3 PhysicsWorld::Gravity() const {
    return FromBullet(world_->getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    world_->setGravity(ToBullet(gravity));
    // Bullet keeps gravity in each body as well as in the world, so the owners apply their
    // settings again.
    bodyOrder_.ForEach(bodies_, [](BodyRecord& b) { b.owner->ApplySettings(); });
    for (auto& [name, world] : separate_) {
        world->SetGravity(gravity);
    }
}

void PhysicsWorld::SetSleep(const SleepSettings& sleep) {
    sleep_ = sleep;
    bodyOrder_.ForEach(bodies_, [&sleep](BodyRecord& b) {
        // A body still waiting to be built has no Bullet object to change. The deactivation time
        // is not set here, since Bullet holds it globally and FixedStep assigns it.
        if (b.body != nullptr) {
            b.body->setSleepingThresholds(sleep.linearThreshold, sleep.angularThreshold);
        }
    });
    for (auto& [name, world] : separate_) {
        world->SetSleep(sleep);
    }
}

PhysicsWorld& PhysicsWorld::Of(Component& member) {
    PhysicsWorld& scene = Of(member.GetScene());
    // The walk starts at the member's own object, so a component there wins over one on a parent.
    for (Transform* t = &member.GetTransform(); t != nullptr; t = t->Parent()) {
        if (const auto* separate = t->GetComponent<SeparatePhysicsWorld>()) {
            return scene.Separate(separate->WorldName());
        }
    }
    return scene;
}

PhysicsWorld& PhysicsWorld::Separate(const std::string& name) {
    for (auto& [named, world] : separate_) {
        if (named == name) {
            return *world;
        }
    }
    auto world = std::make_unique<PhysicsWorld>(scene_);
    // Copies the present settings; later changes arrive through SetGravity and SetSleep, which
    // pass them on.
    world->SetGravity(Gravity());
    world->SetSleep(sleep_);
    // Its members often join all at once in some later tick (debris thrown when something
    // breaks): their records' memory is made now.
    world->colliders_.Reserve(1);
    world->bodies_.Reserve(1);
    world->joints_.Reserve(1);
    // The worlds are held by pointer, so references returned earlier stay valid when this vector
    // grows.
    separate_.emplace_back(name, std::move(world));
    return *separate_.back().second;
}

std::vector<PhysicsWorld*> PhysicsWorld::SeparateWorlds() const {
    std::vector<PhysicsWorld*> worlds;
    for (const auto& [name, world] : separate_) {
        worlds.push_back(world.get());
    }
    return worlds;
}

int PhysicsWorld::CollisionObjectCount() const {
    return world_->getNumCollisionObjects();
}

ColliderHandle PhysicsWorld::Join(Collider& collider) {
    const ColliderHandle handle = colliders_.Emplace(collider);
    ColliderRecord& c = *colliders_.Get(handle);
    c.self = handle;
    // Serials start at 1 and are not reused, so a collider that leaves and joins again sorts after
    // those already present.
    c.serial = ++serials_;
    MarkDirty(c);
    return handle;
}

BodyHandle PhysicsWorld::Join(Rigidbody& body) {
    const BodyHandle handle = bodies_.Emplace(body);
    BodyRecord& b = *bodies_.Get(handle);
    b.self = handle;
    bodyOrder_.Add(handle, b);
    MarkDirty(b);
    // Colliders at or below the object may now belong to this body, so they are queued to settle
    // their attachment again.
    MarkSubtreeDirty(body.GetGameObject());
    return handle;
}

JointHandle PhysicsWorld::Join(ConfigurableJoint& joint) {
    const JointHandle handle = joints_.Emplace(joint);
    JointRecord& j = *joints_.Get(handle);
    j.self = handle;
    jointOrder_.Add(handle, j);
    MarkDirty(j);
    return handle;
}

void PhysicsWorld::Leave(ColliderHandle handle) {
    ColliderRecord* c = colliders_.Get(handle);
    // A stale handle ends here, which makes leaving twice harmless.
    if (c == nullptr) {
        return;
    }
    RemoveFromBullet(*c);
    // Ignore pairs are recorded on both sides as raw pointers; the other side must forget this
    // record before it is erased.
    for (const ColliderRecord* other : c->ignored) {
        const_cast<ColliderRecord*>(other)->ignored.erase(c);
    }
    // Takes the record out of its body's lists and queues that body, whose shape may still include
    // this collider.
    Attach(*c, nullptr);
    // Triggers holding this collider see its handle go stale and drop it without an exit.
    colliders_.Erase(handle);
}

void PhysicsWorld::Leave(BodyHandle handle) {
    BodyRecord* b = bodies_.Get(handle);
    if (b == nullptr) {
        return;
    }
    RemoveFromBullet(*b);
    // Its colliders become static or find another body, in the order they joined.
    std::vector<ColliderRecord*> attached = std::move(b->attached);
    // The list holds the order of attaching, which can differ from the order of joining; sorting
    // keeps the rebuild order the same in every run.
    std::sort(
        attached.begin(), attached.end(),
        [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; });
    for (ColliderRecord* c : attached) {
        c->attached = nullptr;
        MarkDirty(*c);
    }
    b->parts.clear();
    bodyOrder_.Remove(*b);
    bodies_.Erase(handle);
}

void PhysicsWorld::Leave(JointHandle handle) {
    JointRecord* j = joints_.Get(handle);
    if (j == nullptr) {
        return;
    }
    RemoveFromBullet(*j);
    jointOrder_.Remove(*j);
    joints_.Erase(handle);
}

void PhysicsWorld::Attach(ColliderRecord& c, BodyRecord* body) {
    // An unchanged attachment returns early, so rebuilding a collider does not by itself queue its
    // body here.
    if (c.attached == body) {
        return;
    }
    // The body it leaves is built again, whether or not the collider was one of its parts.
    if (BodyRecord* old = c.attached) {
        std::erase(old->attached, &c);
        std::erase(old->parts, &c);
        MarkDirty(*old);
    }
    c.attached = body;
    // The new body is only linked, not queued; building it again is up to the caller.
    if (body != nullptr) {
        body->attached.push_back(&c);
    }
}

ColliderRecord* PhysicsWorld::RecordOf(const Collider& c) {
    return colliders_.Get(c.WorldHandle());
}

BodyRecord* PhysicsWorld::RecordOf(const Rigidbody& b) {
    return bodies_.Get(b.WorldHandle());
}

void PhysicsWorld::MarkDirty(ColliderRecord& c) {
    QueueOnce(c, dirtyColliders_);
}

void PhysicsWorld::MarkDirty(BodyRecord& b) {
    QueueOnce(b, dirtyBodies_);
}

void PhysicsWorld::MarkDirty(JointRecord& j) {
    QueueOnce(j, dirtyJoints_);
}

void PhysicsWorld::MarkSubtreeDirty(GameObject& object) {
    for (Collider* c : object.GetComponentsInChildren<Collider>(true)) {
        // Colliders without a record in this world are passed over.
        if (ColliderRecord* record = RecordOf(*c)) {
            MarkDirty(*record);
        }
    }
}

void PhysicsWorld::Rebuild(ColliderHandle handle) {
    if (ColliderRecord* c = colliders_.Get(handle)) {
        MarkDirty(*c);
        if (c->attached != nullptr) {
            MarkDirty(*c->attached);
        }
    }
}

void PhysicsWorld::Rebuild(BodyHandle handle) {
    if (BodyRecord* b = bodies_.Get(handle)) {
        MarkDirty(*b);
        MarkSubtreeDirty(b->owner->GetGameObject());
    }
}

void PhysicsWorld::Rebuild(JointHandle handle) {
    if (JointRecord* j = joints_.Get(handle)) {
        MarkDirty(*j);
    }
}

Rigidbody* PhysicsWorld::AttachedBody(ColliderHandle handle) {
    // Join leaves a collider unattached, so a query right after joining needs the pending builds
    // done first.
    Flush();
    const ColliderRecord* c = colliders_.Get(handle);
    return c != nullptr && c->attached != nullptr ? c->attached->owner : nullptr;
}

btCollisionShape* PhysicsWorld::RefittableShape(ColliderHandle handle) {
    const ColliderRecord* c = colliders_.Get(handle);
    // A dirty collider yields null, since its present shape is due to be replaced and changes made
    // to it would be lost.
    return c != nullptr && !c->dirty ? c->shape.get() : nullptr;
}

btRigidBody* PhysicsWorld::BulletBody(BodyHandle handle) {
    const BodyRecord* b = bodies_.Get(handle);
    // Flush builds everything that is queued, not just this body. The result can still be null if
    // the build made no Bullet body.
    if (b != nullptr && b->dirty) {
        Flush();
    }
    return BuiltBody(handle);
}

Vector3 PhysicsWorld::CenterOffset(BodyHandle handle) const {
    const BodyRecord* b = bodies_.Get(handle);
    return b != nullptr ? b->centerOffset : Vector3(0.0f);
}

btRigidBody* PhysicsWorld::BuiltBody(BodyHandle handle) {
    const BodyRecord* b = bodies_.Get(handle);
    return b != nullptr ? b->body.get() : nullptr;
}

void PhysicsWorld::Move(BodyHandle handle, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation) {
    if (BodyRecord* b = bodies_.Get(handle)) {
        // Each part is stored on its own: a call with only a position followed by one with only a
        // rotation keeps both, while a second position replaces the first.
        if (position) {
            b->movePosition = position;
        }
        if (rotation) {
            b->moveRotation = rotation;
        }
    }
}

btGeneric6DofSpring2Constraint* PhysicsWorld::Constraint(JointHandle handle) {
    // Does not flush, so a joint that has joined but is not yet built gives null.
    const JointRecord* j = joints_.Get(handle);
    return j != nullptr ? j->constraint.get() : nullptr;
}

// Builds colliders first, then bodies, then joints, because each kind depends on the one before. A
// collider moving from one body to another queues the old body through Attach, and the same round
// then rebuilds it. The loop runs until the queues are empty, so it ends only if builds stop
// queueing further work.
void PhysicsWorld::Flush() {
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty() || !dirtyJoints_.empty()) {
        // The queue is moved out because a build may add to it during the loop; clear() then gives
        // the moved-from vector a definite empty state.
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (ColliderHandle h : colliders) {
            // The queue holds handles, so a record that left after being queued is simply not
            // found.
            if (ColliderRecord* c = colliders_.Get(h); c != nullptr && c->dirty) {
                // Cleared before the build, so that a mark made during the build is not wiped out
                // afterwards.
                c->dirty = false;
                Build(*c);
            }
        }
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (BodyHandle h : bodies) {
            if (BodyRecord* b = bodies_.Get(h); b != nullptr && b->dirty) {
                b->dirty = false;
                Build(*b);
            }
        }
        // Joints wait until no collider or body is pending, as a later rebuild could replace the
        // body a joint was built on. Their queue is untouched and carries over to the next round.
        if (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
            continue;
        }
        auto joints = std::move(dirtyJoints_);
        dirtyJoints_.clear();
        for (JointHandle h : joints) {
            if (JointRecord* j = joints_.Get(h); j != nullptr && j->dirty) {
                j->dirty = false;
                Build(*j);
            }
        }
    }
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    for (auto& [name, world] : separate_) {
        world->OnObjectDestroyed(object);
    }
    for (const auto& component : object.Components()) {
        if (auto* c = dynamic_cast<Collider*>(component.get())) {
            // Leave ignores a handle whose record is already gone.
            Leave(c->WorldHandle());
        } else if (auto* b = dynamic_cast<Rigidbody*>(component.get())) {
            Leave(b->WorldHandle());
        } else if (auto* j = dynamic_cast<ConfigurableJoint*>(component.get())) {
            Leave(j->WorldHandle());
        }
    }
}

void PhysicsWorld::FixedStep() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point stepStart = Clock::now();
    // Building comes before pushing transforms, so objects new in this step exist by the time
    // poses are pushed.
    Flush();
    PushTransforms();
    const float dt = Time::FixedDeltaTime();
    double bulletSeconds = 0.0;
    // With a zero delta Bullet does not advance, but the delivery passes below still run.
    if (dt > 0.0f) {
        const Clock::time_point bulletStart = Clock::now();
        // Bullet keeps the deactivation time process-wide; each world sets its own.
        gDeactivationTime = sleep_.deactivationTime;
        stepping_ = true;
        // At most one substep, as long as the time passed in: a delta of 0.02 runs one step of
        // 0.02 and leaves no remainder to interpolate.
        world_->stepSimulation(dt, 1, dt);
        stepping_ = false;
        WriteNestedPoses();
        dispatcher_->RestingPairs().EndStep();
        bulletSeconds = std::chrono::duration<double>(Clock::now() - bulletStart).count();
    }
    CheckBrokenJoints();
    // Callbacks run once Bullet has finished, since they may add or remove objects, which must not
    // happen inside stepSimulation.
    DeliverContacts();
    DeliverTriggers();
    for (auto& [name, world] : separate_) {
        // One without bodies has nothing to move: its static colliders wait, unbuilt.
        if (world->bodies_.Size() > 0) {
            world->FixedStep();
            // Only Bullet's share is added up; the whole duration of the nested step already falls
            // within this world's own clock.
            bulletSeconds += world->lastTimings_.bulletSeconds;
        }
    }
    lastTimings_.bulletSeconds = bulletSeconds;
    lastTimings_.stepSeconds = std::chrono::duration<double>(Clock::now() - stepStart).count();
}

}  // namespace platform
