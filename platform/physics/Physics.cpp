/*
 * Routes static physics calls to a world: rays go to the active scene's, and collider pairs to the
 * one the colliders live in. It also holds the layer matrix, 32 masks shared by all scenes and
 * kept symmetric, and tells the active scene's world when a layer pair changes. The accessors of
 * contacts and ray hits give null when there is no collider.
 */
#include "platform/physics/Physics.h"

#include <array>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {
// Bit j of mask i tells whether layers i and j collide; at first every bit is set. Being a local
// static, it is filled on first use, whoever calls first.
std::array<unsigned, 32>& Matrix() {
    static std::array<unsigned, 32> masks = [] {
        std::array<unsigned, 32> m{};
        m.fill(~0u);
        return m;
    }();
    return masks;
}
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}
}  // namespace

GameObject* Collision::GetGameObject() const {
    return collider != nullptr ? &collider->GetGameObject() : nullptr;
}
Transform* Collision::GetTransform() const {
    return collider != nullptr ? &collider->GetTransform() : nullptr;
}
Rigidbody* RaycastHit::GetRigidbody() const {
    return collider != nullptr ? collider->AttachedRigidbody() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
    return collider != nullptr ? &collider->GetTransform() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, unsigned layerMask, bool hitTriggers) {
    Scene* scene = Scene::Active();
    if (scene == nullptr) {
        // Cleared so that a caller reusing the hit does not read an earlier result.
        hit = RaycastHit{};
        return false;
    }
    return PhysicsWorld::Of(*scene).Raycast(origin, direction, hit, maxDistance, layerMask,
                                            hitTriggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error(Format("[Physics.IgnoreLayerCollision] layers {0} and {1} must be within 0..31",
                          layer1, layer2));
        return;
    }
    // An unchanged setting stops here and spares the world a refresh of its pairs.
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) {
        return;
    }
    auto& m = Matrix();
    const unsigned bit1 = 1u << layer1;
    const unsigned bit2 = 1u << layer2;
    if (ignore) {
        // Both masks change so that the order of the layers does not matter: ignoring 3 and 8
        // clears bit 8 of mask 3 and bit 3 of mask 8.
        m[static_cast<size_t>(layer1)] &= ~bit2;
        m[static_cast<size_t>(layer2)] &= ~bit1;
    } else {
        m[static_cast<size_t>(layer1)] |= bit2;
        m[static_cast<size_t>(layer2)] |= bit1;
    }
    if (Scene* scene = Scene::Active()) {
        if (PhysicsWorld* world = scene->GetSystem<PhysicsWorld>()) {
            world->RefreshLayerPairs(layer1, layer2);
        }
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !LayersCollide(layer1, layer2);
}

bool Physics::LayersCollide(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        // A layer outside 0..31 counts as colliding, and the shift below never sees it.
        return true;
    }
    return (Matrix()[static_cast<size_t>(layer1)] & (1u << layer2)) != 0;
}

// Touches the masks alone; unlike IgnoreLayerCollision it does not ask a world to refresh its
// pairs.
void Physics::ResetLayerCollisionMatrix() {
    Matrix().fill(~0u);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Ignored pairs are kept by a world, so both colliders must share one.
    if (&a.GetScene() != &b.GetScene()) {
        Log::Error(Format("[Physics.IgnoreCollision] {0} and {1} live in different scenes",
                          a.Name(), b.Name()));
        return;
    }
    PhysicsWorld::Of(a).IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Of(const_cast<Collider&>(a)).GetIgnoreCollision(a, b);
}

}  // namespace platform
