/*
 * Turns collider settings into Bullet shapes and keeps the physics world in step with them.
 * Enabling a collider joins it to a world through membership_; disabling or destroying it leaves
 * again. The setters store their value and go through ShapeChanged, which asks the world for a
 * rebuild, and CreateShape then builds from the fields as they stand. Mesh colliders have a
 * cheaper path: SetSharedMesh first tries to move the vertices under the existing tree and falls
 * back to a rebuild when the triangles differ.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// What data and the setter accept alike: friction clamps at zero.
constexpr FieldRange kFriction = FieldRange::Between(0, 1e9);
}  // namespace

void Collider::Describe(Fields<Collider>& f) {
    f.Field("_isTrigger", &Collider::isTrigger_)
        .Field("_friction", &Collider::friction_)
        .Range(kFriction);
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Inherit<Collider>()
        .Field("_size", &BoxCollider::size_)
        .Field("_center", &BoxCollider::center_);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Inherit<Collider>()
        .Field("_radius", &SphereCollider::radius_)
        .Field("_center", &SphereCollider::center_);
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    f.Inherit<Collider>()
        .Field("_radius", &CapsuleCollider::radius_)
        .Field("_height", &CapsuleCollider::height_)
        .Field("_direction", &CapsuleCollider::direction_)
        .Field("_center", &CapsuleCollider::center_);
}

void MeshCollider::Describe(Fields<MeshCollider>& f) {
    f.Inherit<Collider>();
}

Collider::Collider() = default;

// Leave is also called from OnDisable and OnDestroy, so it has to accept a collider that has
// already left.
Collider::~Collider() {
    membership_.Leave();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        // A trigger is always an object of its own, a solid collider may be part of a body.
        ShapeChanged();
    }
}

// The comparison comes after the correction, so a value that is corrected to the current friction
// causes no rebuild.
void Collider::SetFriction(float friction) {
    friction = static_cast<float>(kFriction.Correct(friction, friction_).value_or(friction));
    if (friction != friction_) {
        friction_ = friction;
        ShapeChanged();
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return membership_.Joined() ? membership_.GetWorld()->AttachedBody(membership_.GetHandle())
                                : nullptr;
}

ColliderHandle Collider::WorldHandle() const {
    return membership_.GetHandle();
}

void Collider::OnEnable() {
    membership_.Join(*this);
}

void Collider::OnDisable() {
    membership_.Leave();
}

void Collider::OnDestroy() {
    membership_.Leave();
}

// Outside a world there is no shape to replace, so the changed field simply waits for the next
// CreateShape.
void Collider::ShapeChanged() {
    if (membership_.Joined()) {
        membership_.GetWorld()->Rebuild(membership_.GetHandle());
    }
}

namespace {
// Bullet needs a little volume to work with.
constexpr float kMinimumExtent = 1e-4f;
// Bullet quantises a tree over its bounds grown by one unit; half of that is room for vertices
// to move without setting the tree up again.
constexpr float kQuantisationSlack = 0.5f;
}  // namespace

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}
void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}
// btBoxShape takes half extents. A size of (2, 0, -4) gives (1, 0.0001, 2): the sign is dropped
// and a flat side gets the minimum.
std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() {
    const Vector3 half = glm::max(glm::abs(size_) * 0.5f, Vector3(kMinimumExtent));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() {
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_), kMinimumExtent));
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error(Format("[CapsuleCollider.SetDirection] axis {0} is not 0, 1 or 2", axis));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}
void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}
// Bullet wants the length of the cylinder between the caps, while height_ includes them. Height 2
// with radius 0.5 leaves a cylinder of 1. Height 0.5 with the same radius would leave -0.5, which
// becomes 0, so the shape is a sphere 1 across and taller than the height asked for.
std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() {
    const float radius = std::max(std::abs(radius_), kMinimumExtent);
    const float cylinder = std::max(std::abs(height_) - 2.0f * radius, 0.0f);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        // Covers 1 and also any value outside 0 to 2, which therefore stands along y.
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

namespace {
// Every sub-mesh's indices within the vertices (vertices may have shrunk after the triangles).
bool ValidTriangles(const Mesh& mesh) {
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        for (std::uint32_t index : mesh.GetTriangles(s)) {
            if (index >= static_cast<std::uint32_t>(mesh.VertexCount())) {
                return false;
            }
        }
    }
    return true;
}
size_t IndexCount(const Mesh& mesh) {
    size_t n = 0;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        n += mesh.GetTriangles(s).size();
    }
    return n;
}
}  // namespace

// A rejected mesh is treated as null, so the collider ends up with an empty shape and does not
// keep its previous one. The same pointer is not filtered out, so setting a mesh again after
// moving its vertices applies the change.
void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh != nullptr && !ValidTriangles(*mesh)) {
        Log::Warning(
            Format("[MeshCollider.SetSharedMesh] the mesh of {0} has triangles that "
                   "name missing vertices; it is not used",
                   Name()));
        mesh = nullptr;
    }
    mesh_ = std::move(mesh);
    if (TryRefit()) {
        ++refits_;
        return;
    }
    ShapeChanged();
}

// Returns false before touching vertexData_ unless the triangles match exactly, so the caller can
// still fall back to a full rebuild.
bool MeshCollider::TryRefit() {
    PhysicsWorld* world = World();
    const ColliderHandle handle = WorldHandle();
    if (world == nullptr || !handle || mesh_ == nullptr) {
        return false;
    }
    // The cast also gives null for the btEmptyShape that CreateShape returns without triangles, so
    // a first real mesh takes the rebuild path.
    auto* bvh = dynamic_cast<btBvhTriangleMeshShape*>(world->RefittableShape(handle));
    if (bvh == nullptr || mesh_->Vertices().size() * 3 != vertexData_.size() ||
        IndexCount(*mesh_) != indexData_.size()) {
        return false;
    }
    // Equal counts are not enough, because the tree's leaves refer to particular triangles. The
    // count check above also keeps next within indexData_.
    size_t next = 0;
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        for (std::uint32_t index : mesh_->GetTriangles(s)) {
            if (static_cast<int>(index) != indexData_[next++]) {
                return false;
            }
        }
    }
    const auto& vertices = mesh_->Vertices();
    Vector3 low(kInfinity);
    Vector3 high(-kInfinity);
    // Values are overwritten in place: meshInterface_ holds a raw pointer into vertexData_, so the
    // vector must not be reallocated here.
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertexData_[3 * i] = vertices[i].x;
        vertexData_[3 * i + 1] = vertices[i].y;
        vertexData_[3 * i + 2] = vertices[i].z;
        low = glm::min(low, vertices[i]);
        high = glm::max(high, vertices[i]);
    }
    // The quantised tree needs bounds a little larger than the points. Within the bounds it was
    // built for, the partial refit skips recomputing the shape's bounds triangle by triangle.
    const Vector3 pad(0.01f);
    low -= pad;
    high += pad;
    // After a full refit with the highest vertex at y = 4, builtHigh_.y is 4 + 0.01 + 0.5 = 4.51.
    // A vertex rising to 4.3 pads to 4.31 and stays on the partial path; one at 4.6 pads to 4.61
    // and needs the full refit.
    if (glm::all(glm::greaterThanEqual(low, builtLow_)) &&
        glm::all(glm::lessThanEqual(high, builtHigh_))) {
        // The whole built box is passed because which vertices moved is not tracked.
        bvh->partialRefitTree(ToBullet(builtLow_), ToBullet(builtHigh_));
    } else {
        bvh->refitTree(ToBullet(low), ToBullet(high));
        builtLow_ = low - Vector3(kQuantisationSlack);
        builtHigh_ = high + Vector3(kQuantisationSlack);
    }
    world->ShapeRefitted(handle);
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() {
    vertexData_.clear();
    indexData_.clear();
    meshInterface_.reset();
    // Fewer than three indices make no triangle. This return comes before the counter, so empty
    // shapes do not count as rebuilds.
    if (mesh_ == nullptr || IndexCount(*mesh_) < 3) {
        return std::make_unique<btEmptyShape>();
    }
    ++rebuilds_;
    for (const Vector3& v : mesh_->Vertices()) {
        vertexData_.insert(vertexData_.end(), {v.x, v.y, v.z});
    }
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        for (std::uint32_t index : mesh_->GetTriangles(s)) {
            indexData_.push_back(static_cast<int>(index));
        }
    }
    // The interface stores these pointers without copying the data, so both arrays must be
    // complete before this line and keep their storage while the shape is in use. Sub-meshes are
    // joined into one list: two with 6 indices each give 12 / 3 = 4 triangles.
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indexData_.size() / 3), indexData_.data(),
        3 * static_cast<int>(sizeof(int)), mesh_->VertexCount(), vertexData_.data(),
        3 * static_cast<int>(sizeof(float)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
    // Starts the range in which TryRefit may use the partial path.
    builtLow_ = FromBullet(shape->getLocalAabbMin()) - Vector3(kQuantisationSlack);
    builtHigh_ = FromBullet(shape->getLocalAabbMax()) + Vector3(kQuantisationSlack);
    return shape;
}

}  // namespace platform
