/*
 * Keeps a tree of transforms whose local values are the source and whose world pose is derived
 * from them. World setters convert their argument into the parent's space and go through the local
 * setters, which mark the whole subtree stale; the world getters rebuild what they need by asking
 * the parent first. Every transform in the tree sits in exactly one ordered list, its parent's
 * children or the scene's roots, and parent_ tells which. Reparenting and reordering edit these
 * lists.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

// Visits the whole subtree even where it is already stale, because the flag and the version must
// register each change. The cost of moving a transform therefore grows with the number of its
// descendants.
void Transform::MarkDirty() {
    stale_ = kAll;
    hasChanged_ = true;
    ++version_;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const {
    return Quat::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quat::Euler(degrees));
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if ((stale_ & kMatrix) != 0) {
        // A point is scaled first, then rotated, then moved: with scale 2, no rotation and
        // position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
        // The parent call rebuilds stale ancestors on the way, so the product uses their current
        // values.
        localToWorld_ = parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
        stale_ &= ~kMatrix;
    }
    return localToWorld_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    // Inverted anew on each call; a caller with many points does better to keep the result.
    return glm::inverse(LocalToWorldMatrix());
}
Vector3 Transform::Position() const {
    // The fourth column of the matrix holds the translation.
    return Vector3(LocalToWorldMatrix()[3]);
}
Quaternion Transform::Rotation() const {
    if ((stale_ & kRotation) != 0) {
        // Composed from quaternions and not taken from the matrix, so scale cannot distort it;
        // normalizing keeps rounding from building up along a deep chain.
        worldRotation_ = parent_ != nullptr ? glm::normalize(parent_->Rotation() * localRotation_)
                                            : localRotation_;
        stale_ &= ~kRotation;
    }
    return worldRotation_;
}
Vector3 Transform::EulerAngles() const {
    return Quat::EulerAngles(Rotation());
}
Vector3 Transform::LossyScale() const {
    if ((stale_ & kScale) != 0) {
        // Multiplied axis by axis with rotation left out: a parent of (2, 1, 1) and a child of (1,
        // 3, 1) give (2, 3, 1).
        lossyScale_ = parent_ != nullptr ? parent_->LossyScale() * localScale_ : localScale_;
        stale_ &= ~kScale;
    }
    return lossyScale_;
}

void Transform::SetPosition(const Vector3& position) {
    // Under an unrotated parent at (10, 0, 0) with scale 2, the world position (14, 0, 0) is
    // stored as (2, 0, 0).
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}
void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quat::Euler(degrees));
}
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetRotation(rotation);
    SetPosition(position);
}
void Transform::Translate(const Vector3& offset) {
    SetPosition(Position() + offset);
}

Vector3 Transform::Forward() const {
    return Rotation() * Vec3::Forward;
}
Vector3 Transform::Right() const {
    return Rotation() * Vec3::Right;
}
Vector3 Transform::Up() const {
    return Rotation() * Vec3::Up;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    // The 1 in w lets the translation take part.
    return Vector3(LocalToWorldMatrix() * Vector4(point, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(WorldToLocalMatrix() * Vector4(point, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& direction) const {
    // Rotation alone, so the length of the direction is kept.
    return Rotation() * direction;
}
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(Rotation()) * direction;
}
Vector3 Transform::TransformVector(const Vector3& vector) const {
    // The 3x3 part drops the translation but keeps rotation and scale, so the length may change.
    return glm::mat3(LocalToWorldMatrix()) * vector;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error(Format("[Transform.GetChild] index {0} outside {1} children of {2}", index,
                          ChildCount(), Name()));
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse a transform as its own parent.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return t;
}

void Transform::DetachFromParent() {
    // The list is chosen before parent_ is cleared. Afterwards the transform is in no list until
    // the caller inserts it into one.
    auto& siblings = parent_ != nullptr ? parent_->children_ : GetScene().roots_;
    std::erase(siblings, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error(
            Format("[Transform.SetParent] {0} cannot become a child of its own descendant {1}",
                   Name(), parent->Name()));
        return;
    }
    if (parent != nullptr && &parent->GetScene() != &GetScene()) {
        Log::Error(Format("[Transform.SetParent] {0} and {1} live in different scenes", Name(),
                          parent->Name()));
        return;
    }
    // Read before the parent changes, since a stale cache would otherwise be rebuilt against the
    // new parent.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    DetachFromParent();
    parent_ = parent;
    (parent != nullptr ? parent->children_ : GetScene().roots_).push_back(this);

    if (worldPositionStays) {
        if (parent != nullptr) {
            // The fields are written directly, not through the setters, so the subtree is marked
            // only once, below.
            localPosition_ = parent->InverseTransformPoint(worldPosition);
            localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            const Vector3 parentScale = parent->LossyScale();
            // A world scale of 3 under a parent scale of 2 becomes 1.5. An axis on which the
            // parent's scale is zero gets 0 instead of a division by zero.
            localScale_ = Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                                  parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                                  parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    GameObject& object = GetGameObject();
    // A root has no parent that could be inactive, so it passes true.
    object.RefreshActive(parent == nullptr || parent->GetGameObject().ActiveInHierarchy());
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : GetScene().roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ != nullptr ? parent_->children_ : GetScene().roots_;
    std::erase(siblings, this);
    // Clamped after the removal, so the index is the final place: moving A to 1 in A, B, C gives
    // B, A, C, and a too large index puts it last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    GetScene().HierarchyChanged();
}

// Takes one name off the path per round and descends to the first child so named, without going
// back to try a later child of the same name. For "a/b" it finds a, then looks for b among the
// children of a. An empty path yields this transform, and a missing name yields null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->Name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace platform
