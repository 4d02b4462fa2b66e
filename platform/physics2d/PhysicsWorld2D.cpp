/*
 * Runs 2D physics on Box2D: components join a world, which keeps a record for each and builds
 * Box2D bodies and fixtures from it later. A change only marks a record dirty, and Flush builds
 * the queued ones, bodies before colliders, because fixtures need a body to sit on. FixedStep
 * pushes moved transforms into Box2D, steps, writes the poses back and then delivers the contacts
 * that the listener queued. Records hold raw Box2D pointers, so code that destroys a body or
 * fixture must clear them too. It also raises removing_ meanwhile, which keeps the listener from
 * queueing ends of contact.
 */
#include "platform/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Plane2D.h"
#include "platform/physics2d/Tessellation.h"

namespace platform {
namespace {

using plane2d::AngleZ;
using plane2d::Map;

// The pointer was stored by Collider2D::AddFixture as a Collider2D*, so it has to be cast back to
// exactly that type.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

}  // namespace

GameObject* Collision2D::GetGameObject() const {
    return collider != nullptr ? &collider->GetGameObject() : nullptr;
}

// Box2D reports contacts in the middle of its step; they are queued and delivered after it.
class PhysicsWorld2D::Listener final : public b2ContactListener {
  public:
    explicit Listener(PhysicsWorld2D& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override { Queue(contact, world_.began_); }
    // Box2D also reports an end when a touching fixture is destroyed; those come while removing_
    // is above zero and are dropped.
    void EndContact(b2Contact* contact) override {
        if (world_.removing_ == 0) {
            Queue(contact, world_.ended_);
        }
    }

  private:
    // Reads the record directly. AttachedBody would flush, and Box2D's world is locked against
    // building while it steps.
    Rigidbody2D* BodyOf(Collider2D& c) {
        const Collider2DRecord* record = world_.RecordOf(c);
        return record != nullptr && record->attached != nullptr ? record->attached->owner : nullptr;
    }
    // Queues one touch per pair of fixtures, not of colliders; a polygon has a fixture for each
    // usable triangle.
    void Queue(b2Contact* contact, std::vector<Touch>& into) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr || a == b) {
            return;
        }
        Touch touch{
            a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(), {}, {}};
        // Each side's record describes the other: forA is what a is told, so it names b and b's
        // body.
        touch.forA.collider = b;
        touch.forA.rigidbody = BodyOf(*b);
        touch.forB.collider = a;
        touch.forB.rigidbody = BodyOf(*a);
        // Box2D computes no contact points for sensors, so trigger touches carry only the two
        // colliders.
        if (!touch.trigger) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            const int count = contact->GetManifold()->pointCount;
            for (int i = 0; i < count; ++i) {
                const Vector2 p(manifold.points[i].x, manifold.points[i].y);
                touch.forA.points.push_back(p);
                touch.forB.points.push_back(p);
            }
            // Box2D's normal points from A to B.
            touch.forA.normal = -Vector2(manifold.normal.x, manifold.normal.y);
            touch.forB.normal = Vector2(manifold.normal.x, manifold.normal.y);
        }
        into.push_back(std::move(touch));
    }
    PhysicsWorld2D& world_;
};

// Box2D keeps just the listener's address, so the listener must exist for as long as the world
// steps.
PhysicsWorld2D::PhysicsWorld2D(Scene& /*scene*/)
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Members see the world gone from here on; Box2D frees its bodies with the world.
    alive_.reset();
    ++removing_;
    world_.reset();
}

Vector2 PhysicsWorld2D::Gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}
void PhysicsWorld2D::SetGravity(const Vector2& gravity) {
    world_->SetGravity(b2Vec2(gravity.x, gravity.y));
}
int PhysicsWorld2D::BodyCount() const {
    return world_->GetBodyCount();
}

// Builds nothing yet; the collider waits in the queue for the next Flush. Serials only grow, so
// they record the order of joining.
Collider2DHandle PhysicsWorld2D::Join(Collider2D& collider) {
    const Collider2DHandle handle = colliders_.Emplace(collider);
    Collider2DRecord& c = *colliders_.Get(handle);
    c.self = handle;
    c.serial = ++serials_;
    colliderOrder_.Add(handle, c);
    MarkDirty(c);
    return handle;
}

// The first body makes all colliders dirty, because Build skips static ones while there are no
// bodies. The size is checked before Emplace, after which it could no longer be zero.
Body2DHandle PhysicsWorld2D::Join(Rigidbody2D& body) {
    if (bodies_.Size() == 0) {
        // Static colliders waited for a body to build their fixtures.
        colliderOrder_.ForEach(colliders_, [this](Collider2DRecord& c) { MarkDirty(c); });
    }
    const Body2DHandle handle = bodies_.Emplace(body);
    Body2DRecord& b = *bodies_.Get(handle);
    b.self = handle;
    bodyOrder_.Add(handle, b);
    MarkDirty(b);
    return handle;
}

// A collider with its own static body loses that body and its fixtures together. On a shared body
// its fixtures are removed one by one, so the other colliders keep theirs. A collider that was
// never built passes through both cases untouched.
void PhysicsWorld2D::DestroyFixtures(Collider2DRecord& c) {
    ++removing_;
    if (c.ownBody != nullptr) {
        world_->DestroyBody(c.ownBody);
        c.ownBody = nullptr;
    } else if (c.attached != nullptr && c.attached->body != nullptr) {
        for (b2Fixture* f : c.fixtures) {
            c.attached->body->DestroyFixture(f);
        }
    }
    --removing_;
    c.fixtures.clear();
    Collider2D* owner = c.owner;
    // With ends of contact suppressed above, nothing else would take out this collider's trigger
    // pairs. They go without an Exit hook. Pairs with a side that no longer exists are cleared as
    // well.
    std::erase_if(triggersInside_, [owner](const Touch& t) {
        return t.a.Get() == owner || t.b.Get() == owner || !t.a || !t.b;
    });
}

// Both ends of the link, the collider's pointer and the body's list, change together here. Null
// detaches.
void PhysicsWorld2D::Attach(Collider2DRecord& c, Body2DRecord* body) {
    if (c.attached == body) {
        return;
    }
    if (c.attached != nullptr) {
        std::erase(c.attached->attached, &c);
    }
    c.attached = body;
    if (body != nullptr) {
        body->attached.push_back(&c);
    }
}

// Returns a copy, so callers may detach colliders while they loop. It is sorted because Attach
// appends: if serial 1 leaves a body that also has 2 and 3 and then comes back, the list reads 2,
// 3, 1.
std::vector<Collider2DRecord*> PhysicsWorld2D::AttachedInOrder(Body2DRecord& b) const {
    std::vector<Collider2DRecord*> attached = b.attached;
    std::sort(
        attached.begin(), attached.end(),
        [](const Collider2DRecord* x, const Collider2DRecord* y) { return x->serial < y->serial; });
    return attached;
}

// The order matters: DestroyFixtures reaches the shared body through c.attached, so detaching
// comes after it, and erasing the record comes last. A handle without a record is ignored, so
// leaving twice does no harm.
void PhysicsWorld2D::Leave(Collider2DHandle handle) {
    Collider2DRecord* c = colliders_.Get(handle);
    if (c == nullptr) {
        return;
    }
    DestroyFixtures(*c);
    Attach(*c, nullptr);
    colliderOrder_.Remove(*c);
    colliders_.Erase(handle);
}

void PhysicsWorld2D::Leave(Body2DHandle handle) {
    Body2DRecord* b = bodies_.Get(handle);
    if (b == nullptr) {
        return;
    }
    // The body's fixtures go with it; its colliders are built again, static or on another body.
    for (Collider2DRecord* c : AttachedInOrder(*b)) {
        // Only forgotten, not destroyed one by one, since DestroyBody below frees them all.
        c->fixtures.clear();
        Attach(*c, nullptr);
        MarkDirty(*c);
    }
    if (b->body != nullptr) {
        ++removing_;
        world_->DestroyBody(b->body);
        --removing_;
        b->body = nullptr;
    }
    // Drops only pairs with a side that is gone. Pairs of the detached colliders go when their
    // rebuild calls DestroyFixtures.
    std::erase_if(triggersInside_, [](const Touch& t) { return !t.a || !t.b; });
    bodyOrder_.Remove(*b);
    bodies_.Erase(handle);
}

// Null when the component has no record here, for example while it is disabled.
Collider2DRecord* PhysicsWorld2D::RecordOf(const Collider2D& c) {
    return colliders_.Get(c.WorldHandle());
}

Body2DRecord* PhysicsWorld2D::RecordOf(const Rigidbody2D& b) {
    return bodies_.Get(b.WorldHandle());
}

// The queue holds handles, not records, so a record erased before the next Flush is simply skipped
// there.
void PhysicsWorld2D::MarkDirty(Collider2DRecord& c) {
    QueueOnce(c, dirtyColliders_);
}
void PhysicsWorld2D::MarkDirty(Body2DRecord& b) {
    QueueOnce(b, dirtyBodies_);
}

// Components call this after a setting changes. The work waits for Flush, so several changes in a
// row cost one build.
void PhysicsWorld2D::Rebuild(Collider2DHandle handle) {
    if (Collider2DRecord* c = colliders_.Get(handle)) {
        MarkDirty(*c);
    }
}

void PhysicsWorld2D::Rebuild(Body2DHandle handle) {
    if (Body2DRecord* b = bodies_.Get(handle)) {
        MarkDirty(*b);
    }
}

// Which body a collider belongs to is settled only when it is built, so pending builds run first;
// a collider that has just joined would otherwise report none.
Rigidbody2D* PhysicsWorld2D::AttachedBody(Collider2DHandle handle) {
    Flush();
    const Collider2DRecord* c = colliders_.Get(handle);
    return c != nullptr && c->attached != nullptr ? c->attached->owner : nullptr;
}

// Called back from Collider2D::AddFixture during a build, so that DestroyFixtures later knows what
// to remove.
void PhysicsWorld2D::AddedFixture(Collider2DHandle handle, b2Fixture* fixture) {
    if (Collider2DRecord* c = colliders_.Get(handle)) {
        c->fixtures.push_back(fixture);
    }
}

// Builds first if the body is dirty and then looks the record up again. A rebuild replaces the
// b2Body, so the result must not be kept across one.
b2Body* PhysicsWorld2D::Box2DBody(Body2DHandle handle) {
    const Body2DRecord* b = bodies_.Get(handle);
    if (b != nullptr && b->dirty) {
        Flush();
        b = bodies_.Get(handle);
    }
    return b != nullptr ? b->body : nullptr;
}

// Only stores the target; PushTransforms applies it in the next step, and of several calls before
// that the last one counts.
void PhysicsWorld2D::Move(Body2DHandle handle, const Vector2& position) {
    if (Body2DRecord* b = bodies_.Get(handle)) {
        b->movePosition = position;
    }
}

// Repeats until both queues are empty. Building a body marks its colliders, which the second half
// of the same pass picks up.
void PhysicsWorld2D::Flush() {
    while (!dirtyBodies_.empty() || !dirtyColliders_.empty()) {
        // The queue is moved out because building can add to it during the loop. The dirty flag is
        // cleared before Build, so a record marked again meanwhile gets another turn.
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (Body2DHandle h : bodies) {
            if (Body2DRecord* b = bodies_.Get(h); b != nullptr && b->dirty) {
                b->dirty = false;
                Build(*b);
            }
        }
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (Collider2DHandle h : colliders) {
            if (Collider2DRecord* c = colliders_.Get(h); c != nullptr && c->dirty) {
                c->dirty = false;
                Build(*c);
            }
        }
    }
}

// Replaces the Box2D body completely; the new one starts with no velocity. Fixtures are taken off
// while the old body still exists, because DestroyFixtures calls into it.
void PhysicsWorld2D::Build(Body2DRecord& b) {
    for (Collider2DRecord* c : AttachedInOrder(b)) {
        DestroyFixtures(*c);
        MarkDirty(*c);
    }
    if (b.body != nullptr) {
        ++removing_;
        world_->DestroyBody(b.body);
        --removing_;
        b.body = nullptr;
    }
    Rigidbody2D& body = *b.owner;
    // Also reaches colliders not attached so far, such as those built as static before this body
    // joined. Each one finds its nearest body again when it is built.
    for (Collider2D* c : body.GetGameObject().GetComponentsInChildren<Collider2D>(true)) {
        if (Collider2DRecord* record = RecordOf(*c)) {
            MarkDirty(*record);
        }
    }
    const Transform& t = body.GetTransform();
    b2BodyDef def;
    def.type = body.BodyType() == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : body.BodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                               : b2_staticBody;
    const Vector3 p = t.Position();
    def.position.Set(p.x, p.y);
    def.angle = AngleZ(t.Rotation());
    def.gravityScale = body.GravityScale();
    b.body = world_->CreateBody(&def);
    // Recording the pose keeps the next PushTransforms from taking it for a move made by code.
    b.writtenPosition = p;
    b.writtenRotation = t.Rotation();
}

// Finds the nearest body, from this object upwards, that is in a world. A disabled one has no
// handle and is passed over; the search then resumes at its parent, as starting from the same
// object would find it again. With a disabled body on an arm and an enabled one on the torso
// above, a hand collider gets the torso's.
Rigidbody2D* Collider2D::FindBody() const {
    Rigidbody2D* body = GetGameObject().GetComponentInParent<Rigidbody2D>();
    while (body != nullptr && !body->WorldHandle()) {
        GameObject* parent = body->GetGameObject().ParentObject();
        body = parent != nullptr ? parent->GetComponentInParent<Rigidbody2D>() : nullptr;
    }
    return body;
}

void PhysicsWorld2D::Build(Collider2DRecord& c) {
    // Has to run before Attach, while c.attached still names the body that holds the old fixtures.
    DestroyFixtures(c);
    Collider2D& collider = *c.owner;
    Rigidbody2D* bodyComponent = collider.FindBody();
    Body2DRecord* body = bodyComponent != nullptr ? RecordOf(*bodyComponent) : nullptr;
    Attach(c, body);
    if (body == nullptr && bodies_.Size() == 0) {
        // Static shapes only meet bodies; until one exists there is nothing to build. Polygons
        // that only feed meshes then cost nothing when their paths change every tick.
        return;
    }
    const Transform& t = collider.GetTransform();
    // The pose the fixtures are built for; PushTransforms compares against it to see whether the
    // collider moved.
    c.syncedPosition = t.Position();
    c.syncedRotation = t.Rotation();
    c.syncedScale = t.LossyScale();
    Matrix4x4 toBody(1.0f);
    b2Body* target = nullptr;
    if (body != nullptr && Box2DBody(body->self) != nullptr) {
        target = body->body;
        const Transform& bodyTransform = bodyComponent->GetTransform();
        // Goes from collider space to world space to the body's local space, which divides by the
        // body's scale; the next step multiplies it back in. For a collider on a body scaled by 2,
        // a corner at 0.5 stays 0.5 here and becomes 1.0.
        toBody = bodyTransform.WorldToLocalMatrix() * t.LocalToWorldMatrix();
        // Body space has no scale: keep the body's own scale in the points.
        toBody = glm::scale(Matrix4x4(1.0f), bodyTransform.LossyScale()) * toBody;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(c.syncedPosition.x, c.syncedPosition.y);
        def.angle = AngleZ(c.syncedRotation);
        c.ownBody = world_->CreateBody(&def);
        target = c.ownBody;
        // The static body already carries position and angle, so only scale is left for the
        // points.
        toBody = glm::scale(Matrix4x4(1.0f), c.syncedScale);
    }
    // Standing rightmost, the offset is added before scale and rotation. With offset 1 and scale
    // 2, a corner at 0.5 ends up at (0.5 + 1) * 2 = 3.
    toBody = toBody * glm::translate(Matrix4x4(1.0f), Vector3(collider.Offset(), 0.0f));
    collider.BuildFixtures(*target, toBody);
}

// Removes the records while the components still exist. When the components later leave by
// themselves, their handles find nothing.
void PhysicsWorld2D::OnObjectDestroyed(GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* c = dynamic_cast<Collider2D*>(component.get())) {
            Leave(c->WorldHandle());
        } else if (auto* b = dynamic_cast<Rigidbody2D*>(component.get())) {
            Leave(b->WorldHandle());
        }
    }
}

// Brings changes made by code into Box2D before the step: first bodies, then colliders, then a
// Flush for the ones that need building.
void PhysicsWorld2D::PushTransforms() {
    bodyOrder_.ForEach(bodies_, [](Body2DRecord& b) {
        if (b.body == nullptr) {
            return;
        }
        Transform& t = b.owner->GetTransform();
        const RigidbodyType2D type = b.owner->BodyType();
        if (b.movePosition) {
            const b2Vec2 target(b.movePosition->x, b.movePosition->y);
            // A kinematic body gets the speed that covers the distance in one step, so that it
            // pushes what it meets: from 1.0 to 1.5 with dt 0.02 is 25 units per second. Other
            // bodies are placed at the target directly. Either way the transform is not looked at
            // in this step.
            if (type == RigidbodyType2D::Kinematic && Time::FixedDeltaTime() > 0.0f) {
                b.body->SetLinearVelocity((1.0f / Time::FixedDeltaTime()) *
                                          (target - b.body->GetPosition()));
            } else {
                b.body->SetTransform(target, b.body->GetAngle());
            }
            b.movePosition.reset();
            return;
        }
        // Stops the body when no move is pending, or the speed from its last move would carry it
        // on.
        if (type == RigidbodyType2D::Kinematic) {
            b.body->SetLinearVelocity(b2Vec2(0, 0));
        }
        // The version is a cheap first test. The pose is compared as well, because a version can
        // change while the pose stays what the world last wrote.
        if (t.Version() == b.seenVersion) {
            return;
        }
        b.seenVersion = t.Version();
        if (t.Position() != b.writtenPosition || t.Rotation() != b.writtenRotation) {
            const Vector3 p = t.Position();
            b.body->SetTransform(b2Vec2(p.x, p.y), AngleZ(t.Rotation()));
            // SetTransform does not wake a sleeping body, and one moved into the air would hang
            // there.
            b.body->SetAwake(true);
            b.writtenPosition = p;
            b.writtenRotation = t.Rotation();
        }
    });
    colliderOrder_.ForEach(colliders_, [this](Collider2DRecord& c) {
        const Transform& t = c.owner->GetTransform();
        // A dirty collider is left out because the Flush below builds it from its current pose
        // anyway.
        if (c.dirty || t.Version() == c.seenVersion) {
            return;
        }
        c.seenVersion = t.Version();
        const Vector3 p = t.Position();
        const Quaternion r = t.Rotation();
        const Vector3 s = t.LossyScale();
        if (p == c.syncedPosition && r == c.syncedRotation && s == c.syncedScale) {
            return;
        }
        // A static collider that only moved or turned keeps its fixtures. Scale is baked into
        // their points, so a change of scale needs a rebuild.
        if (c.ownBody != nullptr && s == c.syncedScale) {
            c.ownBody->SetTransform(b2Vec2(p.x, p.y), AngleZ(r));
            c.syncedPosition = p;
            c.syncedRotation = r;
        } else if (c.ownBody != nullptr || c.attached == nullptr ||
                   &c.attached->owner->GetGameObject() != &c.owner->GetGameObject()) {
            // Reached by static colliders whose scale changed, by ones with no body yet, and by
            // ones whose body is on another object, against which they may have shifted. A
            // collider on its body's own object moves along with it.
            MarkDirty(c);
        }
    });
    Flush();
}

// Writes back only awake bodies that can move, so resting objects keep their transform version.
// The z position is kept; the rotation becomes a pure turn about z.
void PhysicsWorld2D::PullTransforms() {
    bodyOrder_.ForEach(bodies_, [](Body2DRecord& b) {
        if (b.body == nullptr || !b.body->IsAwake() ||
            b.owner->BodyType() == RigidbodyType2D::Static) {
            return;
        }
        Transform& t = b.owner->GetTransform();
        const b2Vec2 p = b.body->GetPosition();
        const Vector3 old = t.Position();
        t.SetPositionAndRotation(Vector3(p.x, p.y, old.z),
                                 Quat::AngleAxis(glm::degrees(b.body->GetAngle()), Vec3::Forward));
        // Read back from the transform instead of reusing p, because the comparison in
        // PushTransforms is exact and a rounding difference would look like a move by code.
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
        b.seenVersion = t.Version();
    });
}

// The first Flush matters because PushTransforms skips bodies that are not built yet. Hooks run
// last, outside Box2D's step, where they may freely change bodies and colliders.
void PhysicsWorld2D::FixedStep() {
    Flush();
    PushTransforms();
    const float dt = Time::FixedDeltaTime();
    if (dt > 0.0f) {
        // The two counts are Box2D's velocity and position iterations.
        world_->Step(dt, 8, 3);
    }
    PullTransforms();
    Deliver();
}

namespace {
enum class Hook2D { Enter, Stay, Exit };

// Tells each active component on self's object about the other collider. A hook may destroy that
// collider, so it is checked again before every call. Only triggers have a Stay hook.
void Send(Collider2D* self, Collider2D* other, bool trigger, Hook2D hook,
          const Collision2D& record) {
    if (self == nullptr || other == nullptr) {
        return;
    }
    ForEachActiveComponent(self->GetGameObject(), [&](Component& c) {
        if (!other->IsAlive()) {
            return;
        }
        if (trigger) {
            if (hook == Hook2D::Enter) {
                c.OnTriggerEnter2D(*other);
            } else if (hook == Hook2D::Stay) {
                c.OnTriggerStay2D(*other);
            } else {
                c.OnTriggerExit2D(*other);
            }
        } else if (hook == Hook2D::Enter) {
            c.OnCollisionEnter2D(record);
        } else if (hook == Hook2D::Exit) {
            c.OnCollisionExit2D(record);
        }
    });
}
}  // namespace

void PhysicsWorld2D::Deliver() {
    // The queues are moved out so that the loops run over lists no hook can change.
    auto began = std::move(began_);
    began_.clear();
    auto ended = std::move(ended_);
    ended_.clear();
    // Stays first, for pairs that were inside before this step.
    auto inside = triggersInside_;
    for (Touch& t : inside) {
        Send(t.a.Get(), t.b.Get(), true, Hook2D::Stay, {});
        Send(t.b.Get(), t.a.Get(), true, Hook2D::Stay, {});
    }
    for (Touch& t : began) {
        if (t.trigger) {
            // Added before the hooks run: if Enter disables one of the colliders, DestroyFixtures
            // finds the pair and removes it. Added afterwards, it would stay behind.
            triggersInside_.push_back(t);
        }
        Send(t.a.Get(), t.b.Get(), t.trigger, Hook2D::Enter, t.forA);
        Send(t.b.Get(), t.a.Get(), t.trigger, Hook2D::Enter, t.forB);
    }
    for (Touch& t : ended) {
        if (t.trigger) {
            // Compared both ways round, since Box2D may list the two fixtures in either order.
            std::erase_if(triggersInside_, [&t](const Touch& in) {
                return (in.a == t.a && in.b == t.b) || (in.a == t.b && in.b == t.a);
            });
        }
        Send(t.a.Get(), t.b.Get(), t.trigger, Hook2D::Exit, t.forA);
        Send(t.b.Get(), t.a.Get(), t.trigger, Hook2D::Exit, t.forB);
    }
}

// ---- components ----

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() {
    membership_.Leave();
}
Collider2DHandle Collider2D::WorldHandle() const {
    return membership_.GetHandle();
}
void Collider2D::OnEnable() {
    membership_.Join(*this);
}
void Collider2D::OnDisable() {
    membership_.Leave();
}
void Collider2D::OnDestroy() {
    membership_.Leave();
}
// The sensor flag is given to fixtures as they are created, so a change means building them again.
void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}
void Collider2D::SetOffset(const Vector2& offset) {
    offset_ = offset;
    ShapeChanged();
}
// May build pending changes to answer; FindBody answers from the hierarchy alone.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return membership_.Joined() ? membership_.GetWorld()->AttachedBody(membership_.GetHandle())
                                : nullptr;
}
// Outside a world the new value is just kept and used when the collider next joins.
void Collider2D::ShapeChanged() {
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}
// CreateFixture copies the shape, so callers can pass a local one. With density 1, a dynamic
// body's mass is the area of its shapes: a 2 by 3 box weighs 6.
void Collider2D::AddFixture(b2Body& body, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Fixture* fixture = body.CreateFixture(&def);
    if (membership_.Joined()) {
        membership_.GetWorld()->AddedFixture(membership_.GetHandle(), fixture);
    }
}

namespace {
// Box2D refuses polygons whose corners nearly meet or that have almost no area.
bool UsableTriangle(const Vector2& a, const Vector2& b, const Vector2& c) {
    // The area here is the cross product, twice the triangle's own. With Box2D's usual slop of
    // 0.005, each side has to be longer than 0.01 and the cross product greater than 0.0001.
    const float slop = 2.0f * b2_linearSlop;
    const float area = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    return glm::length(b - a) > slop && glm::length(c - b) > slop && glm::length(a - c) > slop &&
           area > slop * slop;
}
}  // namespace

void BoxCollider2D::SetSize(const Vector2& size) {
    size_ = size;
    ShapeChanged();
}
void BoxCollider2D::CreateFixtures(b2Body& body, const Matrix4x4& toBody) {
    // A negative size is taken as its absolute value, so the corners keep their winding.
    const Vector2 h = glm::abs(size_) * 0.5f;
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = Map(toBody, corners[i]);
        points[i].Set(p.x, p.y);
    }
    // Three corners are enough: the mapped box is a parallelogram, whose other half is an equal
    // triangle. A box that fails stays in the world without a fixture.
    if (!UsableTriangle(Map(toBody, corners[0]), Map(toBody, corners[1]),
                        Map(toBody, corners[2]))) {
        Log::Warning(Format("[BoxCollider2D.CreateFixtures] {0} is too small to collide", Name()));
        return;
    }
    b2PolygonShape shape;
    shape.Set(points, 4);
    AddFixture(body, shape);
}

PolygonCollider2D::PolygonCollider2D() {
    // A unit square until paths are given.
    paths_.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
}

void PolygonCollider2D::SetPathCount(int count) {
    // Refused before the cast, which would turn a negative count into an enormous size.
    if (count < 0) {
        Log::Error(
            Format("[PolygonCollider2D.SetPathCount] count {0} of {1} is negative", count, Name()));
        return;
    }
    paths_.resize(static_cast<size_t>(count));
    ShapeChanged();
}

// Returns a copy, so editing it changes nothing until it is passed to SetPath. A bad index is
// logged and gives an empty list, just as an empty path does.
std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= PathCount()) {
        Log::Error(Format("[PolygonCollider2D.GetPath] index {0} outside {1} paths of {2}", index,
                          PathCount(), Name()));
        return {};
    }
    return paths_[static_cast<size_t>(index)];
}

// The index must already exist; SetPathCount makes room for more paths.
void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0 || index >= PathCount()) {
        Log::Error(Format("[PolygonCollider2D.SetPath] index {0} outside {1} paths of {2}", index,
                          PathCount(), Name()));
        return;
    }
    paths_[static_cast<size_t>(index)] = std::move(points);
    ShapeChanged();
}

// A Box2D polygon must be convex, so the area is cut into triangles, one fixture each. Points are
// mapped first, so that the size test on each triangle measures body space, where the fixtures
// live.
void PolygonCollider2D::CreateFixtures(b2Body& body, const Matrix4x4& toBody) {
    std::vector<std::vector<Vector2>> mapped = paths_;
    for (auto& path : mapped) {
        for (Vector2& p : path) {
            p = Map(toBody, p);
        }
    }
    const Triangulation t = TriangulatePaths(mapped);
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
        const Vector2& a = t.vertices[t.triangles[i]];
        const Vector2& b = t.vertices[t.triangles[i + 1]];
        const Vector2& c = t.vertices[t.triangles[i + 2]];
        // Slivers are left out without a warning; the rest of the area still collides.
        if (!UsableTriangle(a, b, c)) {
            continue;
        }
        b2PolygonShape shape;
        const b2Vec2 points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        shape.Set(points, 3);
        AddFixture(body, shape);
    }
}

Rigidbody2D::~Rigidbody2D() {
    membership_.Leave();
}
Body2DHandle Rigidbody2D::WorldHandle() const {
    return membership_.GetHandle();
}
void Rigidbody2D::OnEnable() {
    membership_.Join(*this);
}
void Rigidbody2D::OnDisable() {
    membership_.Leave();
}
void Rigidbody2D::OnDestroy() {
    membership_.Leave();
}
// May flush pending builds, so even a read such as Velocity() can create the Box2D body.
b2Body* Rigidbody2D::Body() const {
    return membership_.Joined() ? membership_.GetWorld()->Box2DBody(membership_.GetHandle())
                                : nullptr;
}
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}
void Rigidbody2D::SetGravityScale(float scale) {
    // Stored before Body() is called: if that call builds the body, it already uses the new scale.
    gravityScale_ = scale;
    if (b2Body* b = Body()) {
        b->SetGravityScale(scale);
    }
}
Vector2 Rigidbody2D::Velocity() const {
    b2Body* b = Body();
    return b != nullptr ? Vector2(b->GetLinearVelocity().x, b->GetLinearVelocity().y)
                        : Vector2(0.0f);
}
void Rigidbody2D::SetVelocity(const Vector2& velocity) {
    if (b2Body* b = Body()) {
        b->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
        // Box2D wakes a body by itself only for a nonzero velocity; this covers zero too.
        b->SetAwake(true);
    }
}
Vector2 Rigidbody2D::Position() const {
    b2Body* b = Body();
    if (b == nullptr) {
        const Vector3 p = GetTransform().Position();
        return {p.x, p.y};
    }
    return {b->GetPosition().x, b->GetPosition().y};
}
// In degrees. Box2D's angle keeps adding up over full turns, so the result can go beyond 360.
float Rigidbody2D::Rotation() const {
    b2Body* b = Body();
    return glm::degrees(b != nullptr ? b->GetAngle() : AngleZ(GetTransform().Rotation()));
}
// Takes effect in the next fixed step; outside a world the request is dropped.
void Rigidbody2D::MovePosition(const Vector2& position) {
    if (membership_.Joined()) {
        membership_.GetWorld()->Move(membership_.GetHandle(), position);
    }
}

}  // namespace platform
