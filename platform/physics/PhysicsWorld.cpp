#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RestingTriggerPairs.h"

namespace platform {

// The private parts the helpers below read.
struct PhysicsAccess {
    static std::vector<Collider*>& Ignored(Collider& c) { return c.ignored_; }
    static std::vector<Collider*>& Parts(Rigidbody& b) { return b.parts_; }
};

namespace {

PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

// The colliders a Bullet object stands for: the collider itself, or a dynamic body's parts.
template <class F>
bool AnyCollider(const PhysicsProxy& proxy, F&& f) {
    if (proxy.kind == BodyKind::Dynamic && !proxy.trigger && proxy.rigidbody != nullptr) {
        for (Collider* part : PhysicsAccess::Parts(*proxy.rigidbody)) {
            if (f(*part)) {
                return true;
            }
        }
        return false;
    }
    return proxy.collider != nullptr && f(*proxy.collider);
}

bool Ignored(const PhysicsProxy& a, const PhysicsProxy& b) {
    return AnyCollider(a, [&b](Collider& ca) {
        return AnyCollider(b, [&ca](Collider& cb) {
            auto& ia = PhysicsAccess::Ignored(ca);
            auto& ib = PhysicsAccess::Ignored(cb);
            const auto& list = ia.size() <= ib.size() ? ia : ib;
            Collider* other = ia.size() <= ib.size() ? &cb : &ca;
            return std::find(list.begin(), list.end(), other) != list.end();
        });
    });
}

// The layer matrix may change while pairs exist, so it is asked in every step; ignore pairs
// are kept out of the pair cache altogether (see PhysicsWorld::IgnoreCollision).
bool LayersAllow(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsProxy* pa = ProxyOf(a);
    const PhysicsProxy* pb = ProxyOf(b);
    if (pa == nullptr || pb == nullptr || pa->collider == nullptr || pb->collider == nullptr) {
        return true;
    }
    return Physics::LayersCollide(pa->collider->GetGameObject().Layer(),
                                  pb->collider->GetGameObject().Layer());
}

// The collider of a dynamic body that a contact or ray touched, from Bullet's child index.
Collider* ColliderAt(const btCollisionObject* object, int childIndex) {
    const PhysicsProxy* proxy = ProxyOf(object);
    if (proxy == nullptr) {
        return nullptr;
    }
    if (proxy->kind == BodyKind::Dynamic && !proxy->trigger && proxy->rigidbody != nullptr) {
        const auto& parts = PhysicsAccess::Parts(*proxy->rigidbody);
        if (parts.size() > 1 && childIndex >= 0 && childIndex < static_cast<int>(parts.size())) {
            return parts[static_cast<size_t>(childIndex)];
        }
        return parts.empty() ? nullptr : parts.front();
    }
    return proxy->collider;
}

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

// Broadphase rule: a pair needs a rigid body on one side, two different bodies and no ignore.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const PhysicsProxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsProxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (a == nullptr || b == nullptr) {
            return true;
        }
        if (a->rigidbody == nullptr && b->rigidbody == nullptr) {
            return false;
        }
        return a->rigidbody != b->rigidbody && !Ignored(*a, *b);
    }
};

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Pose WorldPose(const Transform& t) {
    return Pose{t.Position(), t.Rotation(), t.LossyScale()};
}

// The collision object's pose: the transform's, moved by the shape's scaled centre.
btTransform ObjectTransform(const Pose& pose, const Vector3& center) {
    return ToBullet(pose.position + pose.rotation * (center * pose.scale), pose.rotation);
}

}  // namespace

// Adds the engine's layer matrix to Bullet's own test; runs for every pair in every step, so it
// stays cheap. Trigger pairs against static colliders that did not change skip the narrowphase.
class PhysicsDispatcher final : public btCollisionDispatcher {
  public:
    explicit PhysicsDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {
        setNearCallback(&NearCallback);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && LayersAllow(a, b);
    }
    RestingTriggerPairs& RestingPairs() { return resting_; }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        if (!static_cast<PhysicsDispatcher&>(dispatcher).resting_.Resting(pair)) {
            defaultNearCallback(pair, dispatcher, info);
        }
    }
    RestingTriggerPairs resting_;
};

// Writes a dynamic body's pose to its transform after each step in which it moved.
class Rigidbody::BodyMotionState final : public btMotionState {
  public:
    explicit BodyMotionState(Rigidbody& owner) : owner_(owner) {}
    void getWorldTransform(btTransform& out) const override {
        const Transform& t = owner_.GetTransform();
        out = ToBullet(t.Position(), t.Rotation());
    }
    void setWorldTransform(const btTransform& in) override {
        Transform& t = owner_.GetTransform();
        t.SetPositionAndRotation(FromBullet(in.getOrigin()), FromBullet(in.getRotation()));
        owner_.writtenPosition_ = t.Position();
        owner_.writtenRotation_ = t.Rotation();
        // The body's own write is nothing to push back.
        owner_.seenVersion_ = t.Version();
    }

  private:
    Rigidbody& owner_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<PhysicsDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      ghostCallback_(std::make_unique<btGhostPairCallback>()),
      filter_(std::make_unique<PairFilter>()) {
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world_->getPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects get their bounds updated when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    gContactStartedCallback = &OnContactStarted;
    gContactEndedCallback = &OnContactEnded;
}

PhysicsWorld::~PhysicsWorld() {
    ++removing_;
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        Unregister(*c);
        c->world_ = nullptr;
    }
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(joints_)) {
        Unregister(*j);
        j->world_ = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) {
        Unregister(*b);
        b->world_ = nullptr;
    }
    world_.reset();
}

Vector3 PhysicsWorld::Gravity() const {
    return FromBullet(world_->getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    world_->setGravity(ToBullet(gravity));
    for (Rigidbody* b : bodies_) {
        b->ApplySettings();
    }
}

int PhysicsWorld::CollisionObjectCount() const {
    return world_->getNumCollisionObjects();
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) {
        return;
    }
    c.registered_ = true;
    c.serial_ = ++serials_;
    colliders_.push_back(&c);
    MarkDirty(c);
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.registered_) {
        return;
    }
    b.transform_ = &b.GetTransform();
    b.registered_ = true;
    bodies_.push_back(&b);
    MarkDirty(b);
    MarkSubtreeDirty(b.GetGameObject());
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) {
        return;
    }
    RemoveFromBullet(c);
    c.registered_ = false;
    EraseOne(colliders_, &c);
    EraseOne(dirtyColliders_, &c);
    c.dirty_ = false;
    for (Collider* other : c.ignored_) {
        EraseOne(other->ignored_, &c);
    }
    c.ignored_.clear();
    for (Collider* trigger : triggers_) {
        EraseOne(trigger->inside_, &c);
    }
    if (c.attached_ != nullptr) {
        Rigidbody* body = c.attached_;
        EraseOne(body->parts_, &c);
        c.attached_ = nullptr;
        MarkDirty(*body);
    }
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (!b.registered_) {
        return;
    }
    RemoveFromBullet(b);
    b.registered_ = false;
    EraseOne(bodies_, &b);
    EraseOne(dirtyBodies_, &b);
    b.dirty_ = false;
    for (Collider* c : colliders_) {
        if (c->attached_ == &b) {
            c->attached_ = nullptr;
            MarkDirty(*c);
        }
    }
    b.parts_.clear();
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c.registered_ && !c.dirty_) {
        c.dirty_ = true;
        dirtyColliders_.push_back(&c);
    }
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
    if (b.registered_ && !b.dirty_) {
        b.dirty_ = true;
        dirtyBodies_.push_back(&b);
    }
}

void PhysicsWorld::MarkSubtreeDirty(GameObject& object) {
    for (Collider* c : object.GetComponentsInChildren<Collider>(true)) {
        MarkDirty(*c);
    }
}

void PhysicsWorld::Flush() {
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty() || !dirtyJoints_.empty()) {
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (Collider* c : colliders) {
            c->dirty_ = false;
            Build(*c);
        }
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (Rigidbody* b : bodies) {
            b->dirty_ = false;
            Build(*b);
        }
        if (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
            continue;
        }
        auto joints = std::move(dirtyJoints_);
        dirtyJoints_.clear();
        for (ConfigurableJoint* j : joints) {
            j->dirty_ = false;
            Build(*j);
        }
    }
}

void PhysicsWorld::Register(ConfigurableJoint& j) {
    if (!j.registered_) {
        j.registered_ = true;
        joints_.push_back(&j);
        MarkDirty(j);
    }
}

void PhysicsWorld::Unregister(ConfigurableJoint& j) {
    if (!j.registered_) {
        return;
    }
    RemoveFromBullet(j);
    j.registered_ = false;
    j.dirty_ = false;
    EraseOne(joints_, &j);
    EraseOne(dirtyJoints_, &j);
}

void PhysicsWorld::MarkDirty(ConfigurableJoint& j) {
    if (j.registered_ && !j.dirty_) {
        j.dirty_ = true;
        dirtyJoints_.push_back(&j);
    }
}

void PhysicsWorld::RemoveFromBullet(ConfigurableJoint& j) {
    if (j.constraint_ != nullptr) {
        world_->removeConstraint(j.constraint_.get());
        j.constraint_.reset();
    }
    j.builtBody_ = nullptr;
    j.builtConnected_ = nullptr;
}

void PhysicsWorld::Build(ConfigurableJoint& j) {
    RemoveFromBullet(j);
    Rigidbody* body = j.GetComponent<Rigidbody>();
    if (body == nullptr || !body->registered_ || body->body_ == nullptr) {
        Log::Warning(
            Format("[ConfigurableJoint.Build] {0} needs an enabled dynamic Rigidbody on "
                   "its own object",
                   j.Name()));
        return;
    }
    Rigidbody* connected = j.connectedBody_.Get();
    if (connected != nullptr && (!connected->registered_ || connected->body_ == nullptr)) {
        Log::Warning(
            Format("[ConfigurableJoint.Build] the body connected to {0} is not an "
                   "enabled dynamic body; the joint holds to the world",
                   j.Name()));
        connected = nullptr;
    }
    const Transform& t = body->GetTransform();
    const Quaternion rotation = t.Rotation();
    Vector3 x = Vec3::Normalized(j.axis_);
    Vector3 y = j.secondaryAxis_;
    if (j.configuredInWorldSpace_) {
        x = glm::inverse(rotation) * x;
        y = glm::inverse(rotation) * y;
    }
    if (x == Vec3::Zero) {
        x = Vec3::Right;
    }
    y = Vec3::Normalized(y - x * glm::dot(x, y));
    if (y == Vec3::Zero) {
        y = Vec3::Normalized(glm::cross(x, std::abs(x.y) < 0.9f ? Vec3::Up : Vec3::Right));
    }
    const Vector3 z = glm::cross(x, y);
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform frameA(basis, ToBullet(j.anchor_ * t.LossyScale()));
    const btTransform worldA = body->body_->getWorldTransform() * frameA;
    btRigidBody& other =
        connected != nullptr ? *connected->body_ : btTypedConstraint::getFixedBody();
    const btTransform frameB =
        connected != nullptr ? connected->body_->getWorldTransform().inverse() * worldA : worldA;
    j.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*body->body_, other, frameA,
                                                                     frameB, RO_XYZ);
    world_->addConstraint(j.constraint_.get(), true);
    j.builtBody_ = body;
    j.builtConnected_ = connected;
    j.ApplySettings();
}

void PhysicsWorld::CheckBrokenJoints() {
    std::vector<Ref<ConfigurableJoint>> broken;
    for (ConfigurableJoint* j : joints_) {
        if (j->constraint_ != nullptr && !j->constraint_->isEnabled()) {
            broken.emplace_back(j);
        }
    }
    for (auto& ref : broken) {
        ConfigurableJoint* j = ref.Get();
        if (j == nullptr) {
            continue;
        }
        RemoveFromBullet(*j);
        j->OnBreak.Raise(std::min(j->breakForce_, j->breakTorque_));
        scene_.Destroy(j);
    }
}

void PhysicsWorld::RemoveFromBullet(Collider& c) {
    if (c.object_ == nullptr) {
        return;
    }
    ++removing_;
    if (auto* body = btRigidBody::upcast(c.object_.get())) {
        world_->removeRigidBody(body);
    } else {
        world_->removeCollisionObject(c.object_.get());
    }
    --removing_;
    EraseOne(triggers_, &c);
    EraseOne(standalone_, &c);
    c.inside_.clear();
    c.object_.reset();
    c.motion_.reset();
}

void PhysicsWorld::RemoveFromBullet(Rigidbody& b) {
    if (b.body_ == nullptr) {
        return;
    }
    for (ConfigurableJoint* j : joints_) {
        if (j->builtBody_ == &b || j->builtConnected_ == &b) {
            RemoveFromBullet(*j);
            MarkDirty(*j);
        }
    }
    ++removing_;
    world_->removeRigidBody(b.body_.get());
    --removing_;
    b.body_.reset();
    b.motion_.reset();
    b.compound_.reset();
}

void PhysicsWorld::Build(Collider& c) {
    Rigidbody* body = c.GetGameObject().GetComponentInParent<Rigidbody>();
    while (body != nullptr && !body->registered_) {
        GameObject* parent = body->GetGameObject().ParentObject();
        body = parent != nullptr ? parent->GetComponentInParent<Rigidbody>() : nullptr;
    }
    const bool part = body != nullptr && !body->isKinematic_ && !c.isTrigger_;
    if (c.attached_ != nullptr && c.attached_ != body) {
        EraseOne(c.attached_->parts_, &c);
        MarkDirty(*c.attached_);
    }
    c.attached_ = body;
    if (part) {
        RemoveFromBullet(c);
        MarkDirty(*body);
        return;
    }
    if (body != nullptr &&
        std::find(body->parts_.begin(), body->parts_.end(), &c) != body->parts_.end()) {
        EraseOne(body->parts_, &c);
        MarkDirty(*body);
    }
    if (c.object_ != nullptr && c.proxy_.trigger == c.isTrigger_ &&
        c.proxy_.kind == (body != nullptr ? BodyKind::Kinematic : BodyKind::Static) &&
        c.proxy_.rigidbody == body) {
        ReplaceShape(c);
        return;
    }
    RemoveFromBullet(c);
    AddStandalone(c);
}

void PhysicsWorld::AddStandalone(Collider& c) {
    standalone_.push_back(&c);
    const Pose pose = WorldPose(c.GetTransform());
    c.shape_ = c.CreateShape();
    c.shape_->setLocalScaling(ToBullet(glm::abs(pose.scale)));
    const btTransform start = ObjectTransform(pose, c.ShapeCenter());
    c.proxy_ =
        PhysicsProxy{this, &c, c.attached_,
                     c.attached_ != nullptr ? BodyKind::Kinematic : BodyKind::Static, c.isTrigger_};
    Stamp(c.proxy_);
    c.syncedPosition_ = pose.position;
    c.syncedRotation_ = pose.rotation;
    c.syncedScale_ = pose.scale;
    if (c.isTrigger_) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(c.shape_.get());
        ghost->setWorldTransform(start);
        ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setActivationState(DISABLE_DEACTIVATION);
        ghost->setUserPointer(&c.proxy_);
        world_->addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                   btBroadphaseProxy::AllFilter);
        c.object_ = std::move(ghost);
        triggers_.push_back(&c);
        return;
    }
    const bool kinematic = c.attached_ != nullptr;
    c.motion_ = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, kinematic ? c.motion_.get() : nullptr,
                                                  c.shape_.get());
    info.m_startWorldTransform = start;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&c.proxy_);
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world_->addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                             btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                             btBroadphaseProxy::KinematicFilter));
    } else {
        world_->addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                             btBroadphaseProxy::KinematicFilter));
    }
    c.object_ = std::move(body);
}

void PhysicsWorld::ReplaceShape(Collider& c) {
    const Pose pose = WorldPose(c.GetTransform());
    std::unique_ptr<btCollisionShape> shape = c.CreateShape();
    shape->setLocalScaling(ToBullet(glm::abs(pose.scale)));
    c.object_->setCollisionShape(shape.get());
    // Cached pair algorithms were chosen for the old shape, and their contact points too.
    ForgetContacts(c.object_.get());
    c.shape_ = std::move(shape);
    c.object_->setWorldTransform(ObjectTransform(pose, c.ShapeCenter()));
    world_->updateSingleAabb(c.object_.get());
    Stamp(c.proxy_);
    c.syncedPosition_ = pose.position;
    c.syncedRotation_ = pose.rotation;
    c.syncedScale_ = pose.scale;
}

void PhysicsWorld::ShapeRefitted(Collider& c) {
    if (c.object_ != nullptr) {
        world_->updateSingleAabb(c.object_.get());
        ForgetContacts(c.object_.get());
        Stamp(c.proxy_);
    }
}

void PhysicsWorld::ForgetContacts(const btCollisionObject* object) {
    // Bullet keeps a resting body's contact points while neither object moves, even when the
    // triangles under them changed. Waking the bodies paired with this object and dropping the
    // pairs' cached contacts makes the next step look at the new shape.
    btBroadphaseProxy* proxy = const_cast<btCollisionObject*>(object)->getBroadphaseHandle();
    if (proxy == nullptr) {
        return;
    }
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) {
            continue;
        }
        btBroadphaseProxy* other = pair.m_pProxy0 == proxy ? pair.m_pProxy1 : pair.m_pProxy0;
        static_cast<btCollisionObject*>(other->m_clientObject)->activate(true);
    }
    world_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

void PhysicsWorld::Build(Rigidbody& b) {
    btVector3 velocity(0, 0, 0);
    btVector3 angular(0, 0, 0);
    if (b.body_ != nullptr) {
        velocity = b.body_->getLinearVelocity();
        angular = b.body_->getAngularVelocity();
    }
    RemoveFromBullet(b);
    std::vector<Collider*> previous = std::move(b.parts_);
    b.parts_.clear();
    if (b.isKinematic_) {
        for (Collider* c : previous) {
            MarkDirty(*c);
        }
        return;
    }
    for (Collider* c : b.GetGameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->registered_ && !c->isTrigger_ && c->attached_ == &b) {
            b.parts_.push_back(c);
        }
    }
    const Transform& t = b.GetTransform();
    const Pose pose = WorldPose(t);
    btCollisionShape* shape = nullptr;
    const bool single = b.parts_.size() == 1 &&
                        &b.parts_[0]->GetGameObject() == &b.GetGameObject() &&
                        b.parts_[0]->ShapeCenter() == Vector3(0.0f);
    if (single) {
        Collider& c = *b.parts_[0];
        c.shape_ = c.CreateShape();
        c.shape_->setLocalScaling(ToBullet(glm::abs(pose.scale)));
        shape = c.shape_.get();
    } else {
        b.compound_ = std::make_unique<btCompoundShape>();
        const Quaternion inverse = glm::inverse(pose.rotation);
        for (Collider* c : b.parts_) {
            const Pose part = WorldPose(c->GetTransform());
            c->shape_ = c->CreateShape();
            c->shape_->setLocalScaling(ToBullet(glm::abs(part.scale)));
            const Vector3 centre = part.position + part.rotation * (c->ShapeCenter() * part.scale);
            b.compound_->addChildShape(ToBullet(inverse * (centre - pose.position),
                                                glm::normalize(inverse * part.rotation)),
                                       c->shape_.get());
        }
        if (b.parts_.empty()) {
            // A body without colliders still falls; a tiny sphere gives it inertia.
            static btSphereShape point(0.01f);
            b.compound_->addChildShape(btTransform::getIdentity(), &point);
        }
        shape = b.compound_.get();
    }
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(b.mass_, inertia);
    b.motion_ = std::make_unique<Rigidbody::BodyMotionState>(b);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, b.motion_.get(), shape, inertia);
    b.body_ = std::make_unique<btRigidBody>(info);
    b.proxy_ = PhysicsProxy{this, b.parts_.empty() ? nullptr : b.parts_.front(), &b,
                            BodyKind::Dynamic, false};
    Stamp(b.proxy_);
    if (b.parts_.empty()) {
        b.body_->setCollisionFlags(b.body_->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    b.body_->setUserPointer(&b.proxy_);
    world_->addRigidBody(b.body_.get());
    b.body_->setLinearVelocity(velocity);
    b.body_->setAngularVelocity(angular);
    b.writtenPosition_ = pose.position;
    b.writtenRotation_ = pose.rotation;
    b.syncedScale_ = pose.scale;
    b.ApplySettings();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* c = dynamic_cast<Collider*>(component.get())) {
            Unregister(*c);
        } else if (auto* b = dynamic_cast<Rigidbody*>(component.get())) {
            Unregister(*b);
        } else if (auto* j = dynamic_cast<ConfigurableJoint*>(component.get())) {
            Unregister(*j);
        }
    }
}

void PhysicsWorld::PushTransforms() {
    for (Rigidbody* b : bodies_) {
        Transform& t = *b->transform_;
        if (b->isKinematic_) {
            if (b->movePosition_ && b->moveRotation_) {
                t.SetPositionAndRotation(*b->movePosition_, *b->moveRotation_);
            } else if (b->movePosition_) {
                t.SetPosition(*b->movePosition_);
            } else if (b->moveRotation_) {
                t.SetRotation(*b->moveRotation_);
            }
            b->movePosition_.reset();
            b->moveRotation_.reset();
            continue;
        }
        btRigidBody* body = b->body_.get();
        if (body == nullptr) {
            continue;
        }
        if (b->movePosition_ || b->moveRotation_) {
            t.SetPositionAndRotation(b->movePosition_.value_or(t.Position()),
                                     b->moveRotation_.value_or(t.Rotation()));
            b->movePosition_.reset();
            b->moveRotation_.reset();
        }
        if (t.Version() == b->seenVersion_) {
            continue;
        }
        b->seenVersion_ = t.Version();
        // Most bodies are roots whose local values are their world ones: no matrix needed.
        if (t.Parent() == nullptr && t.LocalPosition() == b->writtenPosition_ &&
            t.LocalRotation() == b->writtenRotation_ && t.LocalScale() == b->syncedScale_) {
            continue;
        }
        const Vector3 position = t.Position();
        const Quaternion rotation = t.Rotation();
        if (position != b->writtenPosition_ || rotation != b->writtenRotation_) {
            // Code placed the object: the body follows it.
            const btTransform placed = ToBullet(position, rotation);
            body->setWorldTransform(placed);
            body->setInterpolationWorldTransform(placed);
            b->writtenPosition_ = position;
            b->writtenRotation_ = rotation;
            body->activate(true);
        }
        if (t.LossyScale() != b->syncedScale_) {
            MarkDirty(*b);
        }
    }
    Flush();
    for (Collider* c : standalone_) {
        btCollisionObject* object = c->object_.get();
        if (object == nullptr || c->GetTransform().Version() == c->seenVersion_) {
            continue;
        }
        c->seenVersion_ = c->GetTransform().Version();
        const Pose pose = WorldPose(c->GetTransform());
        if (pose.position == c->syncedPosition_ && pose.rotation == c->syncedRotation_ &&
            pose.scale == c->syncedScale_) {
            continue;
        }
        if (pose.scale != c->syncedScale_) {
            c->shape_->setLocalScaling(ToBullet(glm::abs(pose.scale)));
        }
        c->syncedPosition_ = pose.position;
        c->syncedRotation_ = pose.rotation;
        c->syncedScale_ = pose.scale;
        const btTransform placed = ObjectTransform(pose, c->ShapeCenter());
        if (c->motion_ != nullptr && c->proxy_.kind == BodyKind::Kinematic) {
            c->motion_->setWorldTransform(placed);
        } else {
            object->setWorldTransform(placed);
        }
        Stamp(c->proxy_);
        // Bullet refreshes the bounds of objects that never sleep (kinematic, triggers) itself.
        if (object->getActivationState() != DISABLE_DEACTIVATION) {
            world_->updateSingleAabb(object);
        }
    }
}

void PhysicsWorld::FixedStep() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point stepStart = Clock::now();
    Flush();
    PushTransforms();
    const float dt = Time::FixedDeltaTime();
    double bulletSeconds = 0.0;
    if (dt > 0.0f) {
        const Clock::time_point bulletStart = Clock::now();
        world_->stepSimulation(dt, 1, dt);
        dispatcher_->RestingPairs().EndStep();
        bulletSeconds = std::chrono::duration<double>(Clock::now() - bulletStart).count();
    }
    CheckBrokenJoints();
    DeliverContacts();
    DeliverTriggers();
    lastTimings_.bulletSeconds = bulletSeconds;
    lastTimings_.stepSeconds = std::chrono::duration<double>(Clock::now() - stepStart).count();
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
    contacts_[manifold] = ContactEntry{};
    started_.push_back(manifold);
}

void PhysicsWorld::ContactEnded(btPersistentManifold* manifold) {
    auto it = contacts_.find(manifold);
    if (it == contacts_.end()) {
        return;
    }
    if (removing_ == 0 && it->second.entered) {
        exits_.push_back(PendingExit{it->second.a, it->second.b});
    }
    contacts_.erase(it);
}

namespace {

enum class Hook { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

struct Delivery {
    Hook hook;
    Ref<Collider> self;
    Ref<Collider> other;
    Collision record;
};

void Deliver(Delivery& d) {
    Collider* self = d.self.Get();
    Collider* other = d.other.Get();
    if (self == nullptr || other == nullptr) {
        return;
    }
    std::vector<Ref<Component>> targets;
    for (const auto& component : self->GetGameObject().Components()) {
        targets.emplace_back(component.get());
    }
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (c == nullptr || !c->IsActiveAndEnabled() || d.other.Get() == nullptr) {
            continue;
        }
        switch (d.hook) {
            case Hook::CollisionEnter:
                c->OnCollisionEnter(d.record);
                break;
            case Hook::CollisionExit:
                c->OnCollisionExit(d.record);
                break;
            case Hook::TriggerEnter:
                c->OnTriggerEnter(*other);
                break;
            case Hook::TriggerStay:
                c->OnTriggerStay(*other);
                break;
            case Hook::TriggerExit:
                c->OnTriggerExit(*other);
                break;
        }
    }
}

Collision RecordFor(Collider* other, const btPersistentManifold* manifold, bool selfIsBody0) {
    Collision record;
    record.collider = other;
    record.rigidbody = other != nullptr ? other->AttachedRigidbody() : nullptr;
    if (manifold == nullptr) {
        return record;
    }
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        const btManifoldPoint& p = manifold->getContactPoint(i);
        // Bullet's normal points from body 1 toward body 0.
        const Vector3 normal = FromBullet(p.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
        record.contacts.push_back(
            ContactPoint{FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                         normal, p.getDistance()});
        record.impulse += normal * p.getAppliedImpulse();
    }
    return record;
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
    std::vector<Delivery> deliveries;
    auto started = std::move(started_);
    started_.clear();
    for (btPersistentManifold* manifold : started) {
        auto it = contacts_.find(manifold);
        if (it == contacts_.end() || it->second.entered) {
            continue;
        }
        const int index0 =
            manifold->getNumContacts() > 0 ? manifold->getContactPoint(0).m_index0 : -1;
        const int index1 =
            manifold->getNumContacts() > 0 ? manifold->getContactPoint(0).m_index1 : -1;
        Collider* a = ColliderAt(manifold->getBody0(), index0);
        Collider* b = ColliderAt(manifold->getBody1(), index1);
        if (a == nullptr || b == nullptr) {
            contacts_.erase(it);
            continue;
        }
        it->second.entered = true;
        it->second.a = a;
        it->second.b = b;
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

void PhysicsWorld::DeliverTriggers() {
    std::vector<Delivery> deliveries;
    btManifoldArray manifolds;
    std::vector<Collider*> current;
    for (Collider* trigger : triggers_) {
        auto* ghost = static_cast<btPairCachingGhostObject*>(trigger->object_.get());
        current.clear();
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair* pair =
                world_->getPairCache()->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (pair == nullptr || pair->m_algorithm == nullptr) {
                continue;
            }
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                btPersistentManifold* manifold = manifolds[m];
                const bool ghostIs0 = manifold->getBody0() == ghost;
                for (int p = 0; p < manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    if (point.getDistance() < 0.0f) {
                        Collider* other = ghostIs0
                                              ? ColliderAt(manifold->getBody1(), point.m_index1)
                                              : ColliderAt(manifold->getBody0(), point.m_index0);
                        if (other != nullptr && other != trigger) {
                            current.push_back(other);
                        }
                        break;
                    }
                }
            }
        }
        const auto bySerial = [](const Collider* x, const Collider* y) {
            return x->serial_ < y->serial_;
        };
        std::sort(current.begin(), current.end(), bySerial);
        current.erase(std::unique(current.begin(), current.end()), current.end());
        const std::vector<Collider*>& previous = trigger->inside_;
        for (Collider* other : current) {
            const bool was = std::binary_search(previous.begin(), previous.end(), other, bySerial);
            const Hook hook = was ? Hook::TriggerStay : Hook::TriggerEnter;
            deliveries.push_back(Delivery{hook, trigger, other, {}});
            deliveries.push_back(Delivery{hook, other, trigger, {}});
        }
        for (Collider* other : previous) {
            if (!std::binary_search(current.begin(), current.end(), other, bySerial)) {
                deliveries.push_back(Delivery{Hook::TriggerExit, trigger, other, {}});
                deliveries.push_back(Delivery{Hook::TriggerExit, other, trigger, {}});
            }
        }
        trigger->inside_ = current;
    }
    for (Delivery& d : deliveries) {
        Deliver(d);
    }
}

const btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) const {
    if (c.object_ != nullptr) {
        return c.object_.get();
    }
    if (c.attached_ != nullptr) {
        return c.attached_->body_.get();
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
        cache->addOverlappingPair(pa, pb);
    }
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    if (!a.registered_ || !b.registered_) {
        Log::Warning(Format("[Physics.IgnoreCollision] {0} or {1} is not enabled in a scene",
                            a.Name(), b.Name()));
        return;
    }
    Flush();
    const bool was = GetIgnoreCollision(a, b);
    if (ignore && !was) {
        a.ignored_.push_back(&b);
        b.ignored_.push_back(&a);
    } else if (!ignore && was) {
        EraseOne(a.ignored_, &b);
        EraseOne(b.ignored_, &a);
    }
    const btCollisionObject* oa = ObjectOf(a);
    const btCollisionObject* ob = ObjectOf(b);
    if (ignore) {
        CleanPair(oa, ob);
    } else {
        RestorePair(oa, ob);
    }
    for (const btCollisionObject* o : {oa, ob}) {
        if (o != nullptr && !o->isStaticOrKinematicObject()) {
            o->activate(true);
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    const auto& list = a.ignored_.size() <= b.ignored_.size() ? a.ignored_ : b.ignored_;
    const Collider* other = a.ignored_.size() <= b.ignored_.size() ? &b : &a;
    return std::find(list.begin(), list.end(), other) != list.end();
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
        const int l0 = p0->collider->GetGameObject().Layer();
        const int l1 = p1->collider->GetGameObject().Layer();
        if ((l0 == layer1 && l1 == layer2) || (l0 == layer2 && l1 == layer1)) {
            cache->cleanOverlappingPair(pairs[i], dispatcher_.get());
            o0->activate(!o0->isStaticOrKinematicObject());
            o1->activate(!o1->isStaticOrKinematicObject());
        }
    }
}

namespace {
class ClosestHit final : public btCollisionWorld::ClosestRayResultCallback {
  public:
    ClosestHit(const btVector3& from, const btVector3& to, unsigned mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* p = ProxyOf(object);
        if (p == nullptr || p->collider == nullptr) {
            return p == nullptr;
        }
        if (p->trigger && !triggers_) {
            return false;
        }
        const int layer = p->collider->GetGameObject().Layer();
        return layer >= 0 && layer < 32 && (mask_ & (1u << layer)) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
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
    if (unit == Vec3::Zero || !(maxDistance > 0.0f)) {
        return false;
    }
    Flush();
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
    const bool compound =
        proxy != nullptr && proxy->rigidbody != nullptr && proxy->rigidbody->parts_.size() > 1;
    hit.collider = ColliderAt(object, compound ? callback.childIndex : -1);
    if (hit.collider == nullptr) {
        return false;
    }
    hit.point = FromBullet(callback.m_hitPointWorld);
    hit.normal = FromBullet(callback.m_hitNormalWorld);
    hit.distance = callback.m_closestHitFraction * reach;
    return true;
}

}  // namespace platform
