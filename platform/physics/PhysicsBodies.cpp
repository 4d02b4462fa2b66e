// Colliders and bodies as Bullet objects: what each becomes, building and removing them, and
// the transforms pushed to them before each step.
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "platform/physics/IndexedPairCache.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// Writes a dynamic body's pose to its transform after each step in which it moved.
class BodyMotionState final : public btMotionState {
  public:
    explicit BodyMotionState(BodyRecord& owner) : owner_(owner) {}
    // Bullet places a body at its centre of mass, while the transform sits at the object's origin.
    // The offset is kept in the body's own axes, so it is turned before it is added; ReceivePose
    // takes it off again.
    void getWorldTransform(btTransform& out) const override {
        const Transform& t = *owner_.transform;
        out = ToBullet(t.Position() + t.Rotation() * owner_.centerOffset, t.Rotation());
    }
    void setWorldTransform(const btTransform& in) override {
        owner_.proxy.world->ReceivePose(owner_, in);
    }

  private:
    // The record holds this motion state in turn, so it must stay at one address while its body
    // exists.
    BodyRecord& owner_;
};

}  // namespace

void PhysicsWorld::RemoveFromBullet(ColliderRecord& c) {
    if (c.object == nullptr) {
        return;
    }
    // Raised for the length of the Bullet call, so that code reached from it can tell that a
    // removal is under way.
    ++removing_;
    // Triggers are ghost objects, for which upcast gives null, and they leave through the general
    // call.
    if (auto* body = btRigidBody::upcast(c.object.get())) {
        world_->removeRigidBody(body);
    } else {
        world_->removeCollisionObject(c.object.get());
    }
    --removing_;
    triggers_.Remove(c);
    standalone_.Remove(c);
    c.inside.clear();
    // The object goes before the motion state it points to.
    c.object.reset();
    c.motion.reset();
}

// Takes the body out together with the joints built on it, since a constraint must not outlive a
// body it refers to. Those joints are marked dirty, and the body's parts stay listed for Build to
// read.
void PhysicsWorld::RemoveFromBullet(BodyRecord& b) {
    if (b.body == nullptr) {
        return;
    }
    // Joints on the body are built again once it is back (or warn that it is gone).
    std::vector<JointRecord*> joints;
    for (JointHandle h : b.joints) {
        JointRecord* j = joints_.Get(h);
        // A handle may be stale, or its joint may since have been built on other bodies; such
        // entries are passed over.
        if (j != nullptr && (j->builtBody == &b || j->builtConnected == &b)) {
            joints.push_back(j);
        }
    }
    // Emptied once the records are gathered, so the removals below do not work on a list that is
    // being walked.
    b.joints.clear();
    // In the order the joints joined, as they are built.
    std::sort(joints.begin(), joints.end(), [](const JointRecord* x, const JointRecord* y) {
        return x->orderMark < y->orderMark;
    });
    // A joint listed twice has the same mark both times, so the sort puts its entries side by side
    // and one is left.
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    for (JointRecord* j : joints) {
        RemoveFromBullet(*j);
        MarkDirty(*j);
    }
    ++removing_;
    world_->removeRigidBody(b.body.get());
    --removing_;
    b.body.reset();
    b.motion.reset();
    b.compound.reset();
}

// Decides what a collider becomes. A solid collider under a dynamic body is a part of that body's
// shape and has no object of its own. Any other gets its own object: kinematic when it belongs to
// a body, static when it does not, and a ghost when it is a trigger.
void PhysicsWorld::Build(ColliderRecord& c) {
    Collider& collider = *c.owner;
    Rigidbody* found = collider.GetGameObject().GetComponentInParent<Rigidbody>();
    BodyRecord* body = found != nullptr ? RecordOf(*found) : nullptr;
    // A Rigidbody without a record in this world cannot take the collider, so the search goes on
    // from the parent of its object until one has a record or none is left.
    while (found != nullptr && body == nullptr) {
        GameObject* parent = found->GetGameObject().ParentObject();
        found = parent != nullptr ? parent->GetComponentInParent<Rigidbody>() : nullptr;
        body = found != nullptr ? RecordOf(*found) : nullptr;
    }
    const bool part = body != nullptr && !body->owner->IsKinematic() && !collider.IsTrigger();
    Attach(c, body);
    if (part) {
        RemoveFromBullet(c);
        // The body builds its parts' shapes itself, so it is rebuilt to take this one in.
        MarkDirty(*body);
        return;
    }
    // The collider was a part and no longer is, for instance because it became a trigger, so the
    // body must be rebuilt without it.
    if (body != nullptr && std::erase(body->parts, &c) > 0) {
        MarkDirty(*body);
    }
    // When trigger state, kind and body are unchanged, the object stays in the world and just gets
    // a new shape.
    if (c.object != nullptr && c.proxy.trigger == collider.IsTrigger() &&
        c.proxy.kind == (body != nullptr ? BodyKind::Kinematic : BodyKind::Static) &&
        c.proxy.body == body) {
        ReplaceShape(c);
        return;
    }
    RemoveFromBullet(c);
    AddStandalone(c);
}

void PhysicsWorld::AddStandalone(ColliderRecord& c) {
    Collider& collider = *c.owner;
    // Membership here is what makes PushTransforms follow the collider's transform.
    standalone_.Add(c.self, c);
    const Pose pose = WorldPose(collider.GetTransform());
    c.shape = collider.CreateShape();
    // A mirrored object has a negative scale, while a shape needs positive sizes: -2 is applied as
    // 2.
    c.shape->setLocalScaling(ToBullet(glm::abs(pose.scale)));
    const btTransform start = ObjectTransform(pose, collider.ShapeCenter());
    // Filled before the object enters the world, because entering can create pairs, and the pair
    // cache reaches the partner list through the user pointer set below. The assignment also
    // empties that list, so it belongs here, while the object has no pairs.
    c.proxy = PhysicsProxy{this,
                           &c,
                           c.attached,
                           c.attached != nullptr ? BodyKind::Kinematic : BodyKind::Static,
                           collider.IsTrigger(),
                           0,
                           {}};
    Stamp(c.proxy);
    c.syncedPosition = pose.position;
    c.syncedRotation = pose.rotation;
    c.syncedScale = pose.scale;
    if (collider.IsTrigger()) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(c.shape.get());
        ghost->setWorldTransform(start);
        // Overlaps are still found, but the solver does not push anything apart.
        ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setActivationState(DISABLE_DEACTIVATION);
        ghost->setUserPointer(&c.proxy);
        world_->addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                   btBroadphaseProxy::AllFilter);
        c.object = std::move(ghost);
        triggers_.Add(c.self, c);
        return;
    }
    const bool kinematic = c.attached != nullptr;
    c.motion = std::make_unique<btDefaultMotionState>(start);
    // Zero mass makes the body immovable to the solver. A kinematic body gets the motion state
    // because Bullet reads its pose from there at each step; a static one takes its place from the
    // start transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, kinematic ? c.motion.get() : nullptr,
                                                  c.shape.get());
    info.m_startWorldTransform = start;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&c.proxy);
    body->setFriction(collider.Friction());
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        // Static and kinematic bodies are masked out, since the solver could move neither side of
        // such a pair. Dynamic bodies and triggers still pair with this one.
        world_->addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                             btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                             btBroadphaseProxy::KinematicFilter));
    } else {
        world_->addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                             btBroadphaseProxy::KinematicFilter));
    }
    c.object = std::move(body);
}

void PhysicsWorld::ReplaceShape(ColliderRecord& c) {
    Collider& collider = *c.owner;
    const Pose pose = WorldPose(collider.GetTransform());
    std::unique_ptr<btCollisionShape> shape = collider.CreateShape();
    shape->setLocalScaling(ToBullet(glm::abs(pose.scale)));
    c.object->setCollisionShape(shape.get());
    // Cached pair algorithms were chosen for the old shape, and their contact points too.
    ForgetContacts(c.object.get());
    // Assigned last: this frees the old shape, which the object and its cached pair algorithms
    // used until the two calls above let go of it.
    c.shape = std::move(shape);
    c.object->setWorldTransform(ObjectTransform(pose, collider.ShapeCenter()));
    // Without this the broadphase would go on using the box of the old shape.
    world_->updateSingleAabb(c.object.get());
    Stamp(c.proxy);
    c.syncedPosition = pose.position;
    c.syncedRotation = pose.rotation;
    c.syncedScale = pose.scale;
}

// For a shape whose contents changed in place: the object keeps it, but its bounds and cached
// contacts are out of date. A stale handle or a collider without its own object is ignored.
void PhysicsWorld::ShapeRefitted(ColliderHandle handle) {
    ColliderRecord* c = colliders_.Get(handle);
    if (c != nullptr && c->object != nullptr) {
        world_->updateSingleAabb(c->object.get());
        ForgetContacts(c->object.get());
        Stamp(c->proxy);
    }
}

void PhysicsWorld::ForgetContacts(const btCollisionObject* object) {
    // Bullet keeps a resting body's contact points while neither object moves, even when the
    // triangles under them changed. Waking the bodies paired with this object and dropping the
    // pairs' cached contacts makes the next step look at the new shape.
    btBroadphaseProxy* proxy = const_cast<btCollisionObject*>(object)->getBroadphaseHandle();
    // No broadphase handle means the object is not in the world and has no pairs.
    if (proxy == nullptr) {
        return;
    }
    if (const auto* partners = IndexedPairCache::Partners(proxy)) {
        for (btBroadphaseProxy* other : *partners) {
            static_cast<btCollisionObject*>(other->m_clientObject)->activate(true);
        }
    }
    world_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

// Builds a dynamic body anew from its Rigidbody and the colliders attached to it, carrying its
// velocity over. A kinematic Rigidbody gets no Bullet body of its own; its colliders stand as
// separate kinematic objects.
void PhysicsWorld::Build(BodyRecord& b) {
    Rigidbody& rigidbody = *b.owner;
    btVector3 velocity(0, 0, 0);
    btVector3 angular(0, 0, 0);
    // Read before the removal below destroys the old body, as a new one starts at rest. A first
    // build keeps the zeros.
    if (b.body != nullptr) {
        velocity = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
    }
    RemoveFromBullet(b);
    std::vector<ColliderRecord*> previous = std::move(b.parts);
    b.parts.clear();
    if (rigidbody.IsKinematic()) {
        for (ColliderRecord* c : previous) {
            // Former parts lost their place in the world with the body, so each has to be built as
            // an object of its own.
            MarkDirty(*c);
        }
        return;
    }
    for (Collider* component : rigidbody.GetGameObject().GetComponentsInChildren<Collider>(true)) {
        ColliderRecord* c = RecordOf(*component);
        // A collider attached to another body deeper in the hierarchy is left to that body, and
        // triggers keep their ghost objects.
        if (c != nullptr && !component->IsTrigger() && c->attached == &b) {
            b.parts.push_back(c);
        }
    }
    const Transform& t = *b.transform;
    const Pose pose = WorldPose(t);
    // Scaled but not turned: a centre of mass of (0, 1, 0) on an object of scale 2 gives (0, 2,
    // 0).
    b.centerOffset = rigidbody.CenterOfMass() * pose.scale;
    btCollisionShape* shape = nullptr;
    // One collider on the body's own object centred where Bullet's body sits (its centre of
    // mass) is the body's shape itself, without a compound around it.
    const bool single = b.parts.size() == 1 &&
                        &b.parts[0]->owner->GetGameObject() == &rigidbody.GetGameObject() &&
                        b.parts[0]->owner->ShapeCenter() * pose.scale == b.centerOffset;
    if (single) {
        ColliderRecord& c = *b.parts[0];
        c.shape = c.owner->CreateShape();
        c.shape->setLocalScaling(ToBullet(glm::abs(pose.scale)));
        shape = c.shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>();
        const Quaternion inverse = glm::inverse(pose.rotation);
        for (ColliderRecord* c : b.parts) {
            const Pose part = WorldPose(c->owner->GetTransform());
            c->shape = c->owner->CreateShape();
            c->shape->setLocalScaling(ToBullet(glm::abs(part.scale)));
            const Vector3 centre =
                part.position + part.rotation * (c->owner->ShapeCenter() * part.scale);
            // Each part is placed relative to the centre of mass, in the body's axes. With an
            // unturned body at (10, 0, 0), a part centred at (12, 0, 0) and an offset of (0, 1,
            // 0), the child sits at (2, -1, 0).
            b.compound->addChildShape(ToBullet(inverse * (centre - pose.position) - b.centerOffset,
                                               glm::normalize(inverse * part.rotation)),
                                      c->shape.get());
        }
        if (b.parts.empty()) {
            // A body without colliders still falls; a tiny sphere gives it inertia.
            static btSphereShape point(0.01f);
            // One static sphere serves all such bodies; a compound does not own its children.
            b.compound->addChildShape(btTransform::getIdentity(), &point);
        }
        shape = b.compound.get();
    }
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(rigidbody.Mass(), inertia);
    b.motion = std::make_unique<BodyMotionState>(b);
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.Mass(), b.motion.get(), shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.proxy = PhysicsProxy{
        this, b.parts.empty() ? nullptr : b.parts.front(), &b, BodyKind::Dynamic, false, 0, {}};
    Stamp(b.proxy);
    if (b.parts.empty()) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    b.body->setUserPointer(&b.proxy);
    if (!b.parts.empty()) {
        // A Bullet body has a single friction, so the first part's value stands for the whole
        // body.
        b.body->setFriction(b.parts.front()->owner->Friction());
    }
    world_->addRigidBody(b.body.get());
    b.body->setLinearVelocity(velocity);
    b.body->setAngularVelocity(angular);
    b.body->setSleepingThresholds(sleep_.linearThreshold, sleep_.angularThreshold);
    // Records the pose the body was built from, so that the next PushTransforms does not take it
    // for a move made by code.
    b.writtenPosition = pose.position;
    b.writtenRotation = pose.rotation;
    b.syncedScale = pose.scale;
    // The new Bullet body knows nothing of the Rigidbody's other settings, so they are applied
    // once it exists and is in the world.
    rigidbody.ApplySettings();
}

// Turns Bullet's centre of mass back into the object's origin. During a step, the pose of a body
// with a parent is put aside: if an ancestor were written later in the same step, it would carry
// the child away from the pose just set.
void PhysicsWorld::ReceivePose(BodyRecord& b, const btTransform& pose) {
    const Quaternion rotation = FromBullet(pose.getRotation());
    const Vector3 position = FromBullet(pose.getOrigin()) - rotation * b.centerOffset;
    const Transform* parent = b.transform->Parent();
    if (!stepping_ || parent == nullptr) {
        WritePose(b, position, rotation);
        return;
    }
    // Counts the ancestors: a body whose parent is a root has depth 1, one level further down 2.
    int depth = 1;
    for (; parent->Parent() != nullptr; parent = parent->Parent()) {
        ++depth;
    }
    nestedPoses_.push_back({&b, depth, position, rotation});
}

void PhysicsWorld::WritePose(BodyRecord& b, const Vector3& position, const Quaternion& rotation) {
    Transform& t = *b.transform;
    t.SetPositionAndRotation(position, rotation);
    // Read back from the transform rather than taken from the arguments, because going through a
    // parent can round the values. PushTransforms compares them exactly.
    b.writtenPosition = t.Position();
    b.writtenRotation = t.Rotation();
    // The body's own write is nothing to push back.
    b.seenVersion = t.Version();
}

// Writes the poses put aside during the step, ancestors before descendants, so that each world
// pose is set on a parent already in its final place.
void PhysicsWorld::WriteNestedPoses() {
    const auto shallower = [](const NestedPose& x, const NestedPose& y) {
        return x.depth < y.depth;
    };
    // Bodies under plain objects (blocks under their level) usually share one depth.
    if (!std::is_sorted(nestedPoses_.begin(), nestedPoses_.end(), shallower)) {
        // Stable, so bodies of equal depth keep the order in which Bullet reported them.
        std::stable_sort(nestedPoses_.begin(), nestedPoses_.end(), shallower);
    }
    for (NestedPose& n : nestedPoses_) {
        WritePose(*n.body, n.position, n.rotation);
    }
    nestedPoses_.clear();
}

// Carries transforms into Bullet before a step. Bodies come first, with their requested moves,
// then pending rebuilds, then the colliders that have objects of their own. Version numbers let
// objects that did not change drop out early.
void PhysicsWorld::PushTransforms() {
    bodyOrder_.ForEach(bodies_, [this](BodyRecord& b) {
        Transform& t = *b.transform;
        if (b.owner->IsKinematic()) {
            // A kinematic body moves through its transform alone; its colliders have their own
            // objects and pick up the new pose in the second loop.
            if (b.movePosition && b.moveRotation) {
                t.SetPositionAndRotation(*b.movePosition, *b.moveRotation);
            } else if (b.movePosition) {
                t.SetPosition(*b.movePosition);
            } else if (b.moveRotation) {
                t.SetRotation(*b.moveRotation);
            }
            b.movePosition.reset();
            b.moveRotation.reset();
            return;
        }
        btRigidBody* body = b.body.get();
        if (body == nullptr) {
            return;
        }
        if (b.movePosition || b.moveRotation) {
            // The requested move goes through the transform, whose new version then takes it down
            // the same path as a change made by code. A part that was not requested keeps its
            // present value.
            t.SetPositionAndRotation(b.movePosition.value_or(t.Position()),
                                     b.moveRotation.value_or(t.Rotation()));
            b.movePosition.reset();
            b.moveRotation.reset();
        }
        if (t.Version() == b.seenVersion) {
            return;
        }
        b.seenVersion = t.Version();
        // Most bodies are roots whose local values are their world ones: no matrix needed.
        if (t.Parent() == nullptr && t.LocalPosition() == b.writtenPosition &&
            t.LocalRotation() == b.writtenRotation && t.LocalScale() == b.syncedScale) {
            return;
        }
        const Vector3 position = t.Position();
        const Quaternion rotation = t.Rotation();
        if (position != b.writtenPosition || rotation != b.writtenRotation) {
            // Code placed the object: the body follows what code changed. The pose written back
            // trails Bullet's by a step (its motion states interpolate with latency), so a part
            // that code left alone keeps Bullet's own: turning a moving body must not set it back
            // a step, or a body turned on every tick would never travel.
            const btTransform& now = body->getWorldTransform();
            const btQuaternion turned =
                rotation != b.writtenRotation ? ToBullet(rotation) : now.getRotation();
            // After a pure turn the centre of mass stays where Bullet has it. A new position is
            // that of the object's origin, so the offset, turned by the chosen rotation, is added
            // to it.
            const btTransform placed(turned,
                                     position != b.writtenPosition
                                         ? ToBullet(position + FromBullet(turned) * b.centerOffset)
                                         : now.getOrigin());
            body->setWorldTransform(placed);
            // Bullet interpolates the pose it reports from this transform, so leaving it behind
            // would write the old place back to the object.
            body->setInterpolationWorldTransform(placed);
            b.writtenPosition = position;
            b.writtenRotation = rotation;
            body->activate(true);
        }
        // Scale is built into the shapes and the centre offset, so a change needs a rebuild rather
        // than a move.
        if (t.LossyScale() != b.syncedScale) {
            MarkDirty(b);
        }
    });
    // Stands between the loops: scale changes above have marked their bodies dirty, and kinematic
    // moves have already reached the transforms read below.
    Flush();
    standalone_.ForEach(colliders_, [this](ColliderRecord& c) {
        btCollisionObject* object = c.object.get();
        const Transform& t = c.owner->GetTransform();
        if (object == nullptr || t.Version() == c.seenVersion) {
            return;
        }
        c.seenVersion = t.Version();
        const Pose pose = WorldPose(t);
        // A new version does not prove a new pose: an object moved and put back before the step
        // ends here.
        if (pose.position == c.syncedPosition && pose.rotation == c.syncedRotation &&
            pose.scale == c.syncedScale) {
            return;
        }
        if (pose.scale != c.syncedScale) {
            c.shape->setLocalScaling(ToBullet(glm::abs(pose.scale)));
        }
        c.syncedPosition = pose.position;
        c.syncedRotation = pose.rotation;
        c.syncedScale = pose.scale;
        const btTransform placed = ObjectTransform(pose, c.owner->ShapeCenter());
        if (c.motion != nullptr && c.proxy.kind == BodyKind::Kinematic) {
            // Bullet fetches this pose at the step and works out the body's velocity from the
            // distance covered, so a moving kinematic object pushes others instead of jumping into
            // them. Static objects and triggers are placed directly.
            c.motion->setWorldTransform(placed);
        } else {
            object->setWorldTransform(placed);
        }
        Stamp(c.proxy);
        // Bullet refreshes the bounds of objects that never sleep (kinematic, triggers) itself.
        if (object->getActivationState() != DISABLE_DEACTIVATION) {
            world_->updateSingleAabb(object);
        }
    });
}

}  // namespace platform
