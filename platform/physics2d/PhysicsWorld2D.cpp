#include "platform/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Tessellation.h"

namespace platform {
namespace {

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

float AngleZ(const Quaternion& q) {
    const Vector3 right = q * Vector3(1, 0, 0);
    return std::atan2(right.y, right.x);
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
    void EndContact(b2Contact* contact) override {
        if (world_.removing_ == 0) {
            Queue(contact, world_.ended_);
        }
    }

  private:
    void Queue(b2Contact* contact, std::vector<Touch>& into) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr || a == b) {
            return;
        }
        Touch touch{
            a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(), {}, {}};
        touch.forA.collider = b;
        touch.forA.rigidbody = b->attached_;
        touch.forB.collider = a;
        touch.forB.rigidbody = a->attached_;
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

PhysicsWorld2D::PhysicsWorld2D(Scene& scene)
    : scene_(scene),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
    ++removing_;
    for (Collider2D* c : std::vector<Collider2D*>(colliders_)) {
        Unregister(*c);
        c->world_ = nullptr;
    }
    for (Rigidbody2D* b : std::vector<Rigidbody2D*>(bodies_)) {
        Unregister(*b);
        b->world_ = nullptr;
    }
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

void PhysicsWorld2D::Register(Collider2D& c) {
    if (!c.registered_) {
        c.registered_ = true;
        colliders_.push_back(&c);
        MarkDirty(c);
    }
}
void PhysicsWorld2D::Register(Rigidbody2D& b) {
    if (!b.registered_) {
        if (bodies_.empty()) {
            for (Collider2D* c : colliders_) {
                MarkDirty(*c);
            }
        }
        b.registered_ = true;
        bodies_.push_back(&b);
        MarkDirty(b);
    }
}

void PhysicsWorld2D::DestroyFixtures(Collider2D& c) {
    ++removing_;
    if (c.ownBody_ != nullptr) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    } else if (c.attached_ != nullptr && c.attached_->body_ != nullptr) {
        for (b2Fixture* f : c.fixtures_) {
            c.attached_->body_->DestroyFixture(f);
        }
    }
    --removing_;
    c.fixtures_.clear();
    std::erase_if(triggersInside_, [&c](const Touch& t) {
        return t.a.Get() == &c || t.b.Get() == &c || !t.a || !t.b;
    });
}

void PhysicsWorld2D::Unregister(Collider2D& c) {
    if (!c.registered_) {
        return;
    }
    DestroyFixtures(c);
    c.registered_ = false;
    c.dirty_ = false;
    c.attached_ = nullptr;
    EraseOne(colliders_, &c);
    EraseOne(dirtyColliders_, &c);
}

void PhysicsWorld2D::Unregister(Rigidbody2D& b) {
    if (!b.registered_) {
        return;
    }
    for (Collider2D* c : colliders_) {
        if (c->attached_ == &b) {
            c->fixtures_.clear();
            c->attached_ = nullptr;
            MarkDirty(*c);
        }
    }
    if (b.body_ != nullptr) {
        ++removing_;
        world_->DestroyBody(b.body_);
        --removing_;
        b.body_ = nullptr;
    }
    std::erase_if(triggersInside_, [](const Touch& t) { return !t.a || !t.b; });
    b.registered_ = false;
    b.dirty_ = false;
    EraseOne(bodies_, &b);
    EraseOne(dirtyBodies_, &b);
}

void PhysicsWorld2D::MarkDirty(Collider2D& c) {
    if (c.registered_ && !c.dirty_) {
        c.dirty_ = true;
        dirtyColliders_.push_back(&c);
    }
}
void PhysicsWorld2D::MarkDirty(Rigidbody2D& b) {
    if (b.registered_ && !b.dirty_) {
        b.dirty_ = true;
        dirtyBodies_.push_back(&b);
    }
}

void PhysicsWorld2D::Flush() {
    while (!dirtyBodies_.empty() || !dirtyColliders_.empty()) {
        auto bodies = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (Rigidbody2D* b : bodies) {
            b->dirty_ = false;
            Build(*b);
        }
        auto colliders = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (Collider2D* c : colliders) {
            c->dirty_ = false;
            Build(*c);
        }
    }
}

void PhysicsWorld2D::Build(Rigidbody2D& b) {
    for (Collider2D* c : colliders_) {
        if (c->attached_ == &b) {
            DestroyFixtures(*c);
            MarkDirty(*c);
        }
    }
    if (b.body_ != nullptr) {
        ++removing_;
        world_->DestroyBody(b.body_);
        --removing_;
        b.body_ = nullptr;
    }
    for (Collider2D* c : b.GetGameObject().GetComponentsInChildren<Collider2D>(true)) {
        MarkDirty(*c);
    }
    const Transform& t = b.GetTransform();
    b2BodyDef def;
    def.type = b.bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : b.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                           : b2_staticBody;
    const Vector3 p = t.Position();
    def.position.Set(p.x, p.y);
    def.angle = AngleZ(t.Rotation());
    def.gravityScale = b.gravityScale_;
    b.body_ = world_->CreateBody(&def);
    b.writtenPosition_ = p;
    b.writtenRotation_ = t.Rotation();
}

Rigidbody2D* Collider2D::FindBody() const {
    Rigidbody2D* body = GetGameObject().GetComponentInParent<Rigidbody2D>();
    while (body != nullptr && !body->registered_) {
        GameObject* parent = body->GetGameObject().ParentObject();
        body = parent != nullptr ? parent->GetComponentInParent<Rigidbody2D>() : nullptr;
    }
    return body;
}

void PhysicsWorld2D::Build(Collider2D& c) {
    DestroyFixtures(c);
    Rigidbody2D* body = c.FindBody();
    c.attached_ = body;
    if (body == nullptr && bodies_.empty()) {
        // Static shapes only meet bodies; until one exists there is nothing to build. Polygons
        // that only feed meshes then cost nothing when their paths change every tick.
        return;
    }
    const Transform& t = c.GetTransform();
    c.syncedPosition_ = t.Position();
    c.syncedRotation_ = t.Rotation();
    c.syncedScale_ = t.LossyScale();
    Matrix4x4 toBody(1.0f);
    b2Body* target = nullptr;
    if (body != nullptr && body->Body() != nullptr) {
        target = body->body_;
        toBody = body->GetTransform().WorldToLocalMatrix() * t.LocalToWorldMatrix();
        // Body space has no scale: keep the body's own scale in the points.
        toBody = glm::scale(Matrix4x4(1.0f), body->GetTransform().LossyScale()) * toBody;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(c.syncedPosition_.x, c.syncedPosition_.y);
        def.angle = AngleZ(c.syncedRotation_);
        c.ownBody_ = world_->CreateBody(&def);
        target = c.ownBody_;
        toBody = glm::scale(Matrix4x4(1.0f), c.syncedScale_);
    }
    toBody = toBody * glm::translate(Matrix4x4(1.0f), Vector3(c.offset_, 0.0f));
    c.CreateFixtures(*target, toBody);
}

void PhysicsWorld2D::OnObjectDestroyed(GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* c = dynamic_cast<Collider2D*>(component.get())) {
            Unregister(*c);
        } else if (auto* b = dynamic_cast<Rigidbody2D*>(component.get())) {
            Unregister(*b);
        }
    }
}

void PhysicsWorld2D::PushTransforms() {
    for (Rigidbody2D* b : bodies_) {
        if (b->body_ == nullptr) {
            continue;
        }
        Transform& t = b->GetTransform();
        if (b->movePosition_) {
            const b2Vec2 target(b->movePosition_->x, b->movePosition_->y);
            if (b->bodyType_ == RigidbodyType2D::Kinematic && Time::FixedDeltaTime() > 0.0f) {
                b->body_->SetLinearVelocity((1.0f / Time::FixedDeltaTime()) *
                                            (target - b->body_->GetPosition()));
            } else {
                b->body_->SetTransform(target, b->body_->GetAngle());
            }
            b->movePosition_.reset();
            continue;
        }
        if (b->bodyType_ == RigidbodyType2D::Kinematic) {
            b->body_->SetLinearVelocity(b2Vec2(0, 0));
        }
        if (t.Version() == b->seenVersion_) {
            continue;
        }
        b->seenVersion_ = t.Version();
        if (t.Position() != b->writtenPosition_ || t.Rotation() != b->writtenRotation_) {
            const Vector3 p = t.Position();
            b->body_->SetTransform(b2Vec2(p.x, p.y), AngleZ(t.Rotation()));
            b->body_->SetAwake(true);
            b->writtenPosition_ = p;
            b->writtenRotation_ = t.Rotation();
        }
    }
    for (Collider2D* c : colliders_) {
        const Transform& t = c->GetTransform();
        if (c->dirty_ || t.Version() == c->seenVersion_) {
            continue;
        }
        c->seenVersion_ = t.Version();
        const Vector3 p = t.Position();
        const Quaternion r = t.Rotation();
        const Vector3 s = t.LossyScale();
        if (p == c->syncedPosition_ && r == c->syncedRotation_ && s == c->syncedScale_) {
            continue;
        }
        if (c->ownBody_ != nullptr && s == c->syncedScale_) {
            c->ownBody_->SetTransform(b2Vec2(p.x, p.y), AngleZ(r));
            c->syncedPosition_ = p;
            c->syncedRotation_ = r;
        } else if (c->ownBody_ != nullptr || c->attached_ == nullptr ||
                   &c->attached_->GetGameObject() != &c->GetGameObject()) {
            MarkDirty(*c);
        }
    }
    Flush();
}

void PhysicsWorld2D::PullTransforms() {
    for (Rigidbody2D* b : bodies_) {
        if (b->body_ == nullptr || !b->body_->IsAwake() ||
            b->bodyType_ == RigidbodyType2D::Static) {
            continue;
        }
        Transform& t = b->GetTransform();
        const b2Vec2 p = b->body_->GetPosition();
        const Vector3 old = t.Position();
        t.SetPositionAndRotation(
            Vector3(p.x, p.y, old.z),
            Quat::AngleAxis(glm::degrees(b->body_->GetAngle()), Vec3::Forward));
        b->writtenPosition_ = t.Position();
        b->writtenRotation_ = t.Rotation();
        b->seenVersion_ = t.Version();
    }
}

void PhysicsWorld2D::FixedStep() {
    Flush();
    PushTransforms();
    const float dt = Time::FixedDeltaTime();
    if (dt > 0.0f) {
        world_->Step(dt, 8, 3);
    }
    PullTransforms();
    Deliver();
}

namespace {
enum class Hook2D { Enter, Stay, Exit };

void Send(Collider2D* self, Collider2D* other, bool trigger, Hook2D hook,
          const Collision2D& record) {
    if (self == nullptr || other == nullptr) {
        return;
    }
    std::vector<Ref<Component>> targets;
    for (const auto& component : self->GetGameObject().Components()) {
        targets.emplace_back(component.get());
    }
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (c == nullptr || !c->IsActiveAndEnabled() || !other->IsAlive()) {
            continue;
        }
        if (trigger) {
            if (hook == Hook2D::Enter) {
                c->OnTriggerEnter2D(*other);
            } else if (hook == Hook2D::Stay) {
                c->OnTriggerStay2D(*other);
            } else {
                c->OnTriggerExit2D(*other);
            }
        } else if (hook == Hook2D::Enter) {
            c->OnCollisionEnter2D(record);
        } else if (hook == Hook2D::Exit) {
            c->OnCollisionExit2D(record);
        }
    }
}
}  // namespace

void PhysicsWorld2D::Deliver() {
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
            triggersInside_.push_back(t);
        }
        Send(t.a.Get(), t.b.Get(), t.trigger, Hook2D::Enter, t.forA);
        Send(t.b.Get(), t.a.Get(), t.trigger, Hook2D::Enter, t.forB);
    }
    for (Touch& t : ended) {
        if (t.trigger) {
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
    if (world_ != nullptr && registered_) {
        world_->Unregister(*this);
    }
}
void Collider2D::OnEnable() {
    world_ = &PhysicsWorld2D::Of(GetScene());
    world_->Register(*this);
}
void Collider2D::OnDisable() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}
void Collider2D::OnDestroy() {
    OnDisable();
}
void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}
void Collider2D::SetOffset(const Vector2& offset) {
    offset_ = offset;
    ShapeChanged();
}
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    if (world_ != nullptr && registered_) {
        world_->Flush();
    }
    return attached_;
}
void Collider2D::ShapeChanged() {
    if (world_ != nullptr && registered_) {
        world_->MarkDirty(*this);
    }
}
void Collider2D::AddFixture(b2Body& body, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(body.CreateFixture(&def));
}

namespace {
Vector2 Map(const Matrix4x4& m, const Vector2& p) {
    const Vector4 q = m * Vector4(p, 0.0f, 1.0f);
    return {q.x, q.y};
}
// Box2D refuses polygons whose corners nearly meet or that have almost no area.
bool UsableTriangle(const Vector2& a, const Vector2& b, const Vector2& c) {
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
    const Vector2 h = glm::abs(size_) * 0.5f;
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = Map(toBody, corners[i]);
        points[i].Set(p.x, p.y);
    }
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
    if (count < 0) {
        Log::Error(
            Format("[PolygonCollider2D.SetPathCount] count {0} of {1} is negative", count, Name()));
        return;
    }
    paths_.resize(static_cast<size_t>(count));
    ShapeChanged();
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= PathCount()) {
        Log::Error(Format("[PolygonCollider2D.GetPath] index {0} outside {1} paths of {2}", index,
                          PathCount(), Name()));
        return {};
    }
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0 || index >= PathCount()) {
        Log::Error(Format("[PolygonCollider2D.SetPath] index {0} outside {1} paths of {2}", index,
                          PathCount(), Name()));
        return;
    }
    paths_[static_cast<size_t>(index)] = std::move(points);
    ShapeChanged();
}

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
        if (!UsableTriangle(a, b, c)) {
            continue;
        }
        b2PolygonShape shape;
        const b2Vec2 points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        shape.Set(points, 3);
        AddFixture(body, shape);
    }
}

std::shared_ptr<Mesh> PolygonCollider2D::CreateMesh(bool useBodyPosition, bool useBodyRotation) {
    const Transform& t = GetTransform();
    Matrix4x4 m(1.0f);
    Rigidbody2D* body = FindBody();
    const Transform& bodyTransform = body != nullptr ? body->GetTransform() : t;
    const Vector3 bodyPosition = bodyTransform.Position();
    const float bodyAngle = AngleZ(bodyTransform.Rotation());
    if (useBodyPosition) {
        m = glm::translate(m, Vector3(bodyPosition.x, bodyPosition.y, 0.0f));
    }
    if (useBodyRotation) {
        m = m * glm::mat4_cast(Quat::AngleAxis(glm::degrees(bodyAngle), Vec3::Forward));
    }
    // The collider's placement in its body, with the scale of the whole chain.
    Matrix4x4 inBody = glm::scale(Matrix4x4(1.0f), t.LossyScale());
    if (body != nullptr) {
        inBody = glm::scale(Matrix4x4(1.0f), bodyTransform.LossyScale()) *
                 bodyTransform.WorldToLocalMatrix() * t.LocalToWorldMatrix();
    }
    m = m * inBody * glm::translate(Matrix4x4(1.0f), Vector3(offset_, 0.0f));
    std::vector<std::vector<Vector2>> mapped = paths_;
    for (auto& path : mapped) {
        for (Vector2& p : path) {
            p = Map(m, p);
        }
    }
    Triangulation result = TriangulatePaths(mapped);
    std::string problems;
    for (const std::string& p : result.problems) {
        problems += problems.empty() ? p : "; " + p;
    }
    if (problems != lastProblems_) {
        lastProblems_ = problems;
        if (!problems.empty()) {
            Log::Warning(Format("[PolygonCollider2D.CreateMesh] {0}: {1}", Name(), problems));
        }
    }
    std::vector<Vector3> vertices;
    vertices.reserve(result.vertices.size());
    for (const Vector2& v : result.vertices) {
        vertices.emplace_back(v.x, v.y, 0.0f);
    }
    auto mesh = std::make_shared<Mesh>(Name());
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(result.triangles));
    mesh->RecalculateBounds();
    return mesh;
}

Rigidbody2D::~Rigidbody2D() {
    if (world_ != nullptr && registered_) {
        world_->Unregister(*this);
    }
}
void Rigidbody2D::OnEnable() {
    world_ = &PhysicsWorld2D::Of(GetScene());
    world_->Register(*this);
}
void Rigidbody2D::OnDisable() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}
void Rigidbody2D::OnDestroy() {
    OnDisable();
}
b2Body* Rigidbody2D::Body() const {
    if (world_ != nullptr && registered_ && dirty_) {
        world_->Flush();
    }
    return body_;
}
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (world_ != nullptr && registered_) {
        world_->MarkDirty(*this);
    }
}
void Rigidbody2D::SetGravityScale(float scale) {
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
float Rigidbody2D::Rotation() const {
    b2Body* b = Body();
    return glm::degrees(b != nullptr ? b->GetAngle() : AngleZ(GetTransform().Rotation()));
}
void Rigidbody2D::MovePosition(const Vector2& position) {
    movePosition_ = position;
}

}  // namespace platform
