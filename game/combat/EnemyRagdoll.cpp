#include "game/combat/EnemyRagdoll.h"

#include <glm/geometric.hpp>

#include "platform/assets/Codecs.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"

namespace Game {

using platform::Vector3;

void EnemyRagdoll::Describe(platform::Fields<EnemyRagdoll>& f) {
    f.Field("_enemyController", &EnemyRagdoll::_enemyController)
        .Field("_ragdoll", &EnemyRagdoll::_ragdoll)
        .Field("_animator", &EnemyRagdoll::_animator)
        .Field("_hideOnFall", &EnemyRagdoll::_hideOnFall)
        .Field("_throwSpeed", &EnemyRagdoll::_throwSpeed)
        .Field("_liftSpeed", &EnemyRagdoll::_liftSpeed)
        .Field("_looseBones", &EnemyRagdoll::_looseBones);
}

namespace {
void SetLayerBelow(platform::Transform& t, int layer) {
    t.GetGameObject().SetLayer(layer);
    for (platform::Transform* child : t.Children()) {
        SetLayerBelow(*child, layer);
    }
}

// The ragdoll's layer meets the ground and itself only (the layer matrix is process-wide and
// nothing else uses this layer, so setting it again is harmless).
void KeepRagdollLayerApart(int ragdoll) {
    const int ground = platform::Layers::NameToLayer("Ground");
    for (int layer = 0; layer < platform::Layers::Count; ++layer) {
        platform::Physics::IgnoreLayerCollision(ragdoll, layer,
                                                layer != ground && layer != ragdoll);
    }
}
// Bodies, then colliders, then joints (which need both bodies) join or leave the world.
void SetPhysicsEnabled(Utilities::RagdollController& ragdoll, bool enabled) {
    platform::GameObject& root = ragdoll.GetGameObject();
    for (platform::Rigidbody* body : root.GetComponentsInChildren<platform::Rigidbody>(true)) {
        body->SetEnabled(enabled);
    }
    for (platform::Collider* collider : root.GetComponentsInChildren<platform::Collider>(true)) {
        collider->SetEnabled(enabled);
    }
    for (platform::ConfigurableJoint* joint :
         root.GetComponentsInChildren<platform::ConfigurableJoint>(true)) {
        joint->SetEnabled(enabled);
    }
}
// Like a block away from the hole, the body lies on the flat ground's box, not on the ground's
// cut mesh (the same surface there, and many times dearer to touch).
void RestOnFlatGround(Utilities::RagdollController& ragdoll) {
    const int ground = platform::Layers::NameToLayer("Ground");
    for (platform::MeshCollider* mesh :
         ragdoll.GetGameObject().GetScene().FindObjectsOfType<platform::MeshCollider>()) {
        if (mesh->GetGameObject().Layer() != ground) {
            continue;
        }
        for (const auto& collider : ragdoll.Colliders()) {
            if (platform::Collider* c = collider.Get()) {
                platform::Physics::IgnoreCollision(*c, *mesh);
            }
        }
    }
}
}  // namespace

void EnemyRagdoll::Awake() {
    Utilities::RagdollController* ragdoll = _ragdoll.Get();
    if (ragdoll == nullptr) {
        platform::Log::Warning("[EnemyRagdoll.Awake] " + Name() + ": no ragdoll; the body stays");
        return;
    }
    const int layer = platform::Layers::NameToLayer(LAYER_NAME);
    if (layer >= 0) {
        SetLayerBelow(ragdoll->GetTransform(), layer);
        KeepRagdollLayerApart(layer);
    }
    ragdoll->SetAnimator(_animator.Get());
    ragdoll->Initialize();
    ragdoll->EnabledRagdoll(false);
    // Until the fall the bones are only the walk's transforms: out of the physics world, they
    // cost nothing there and leave the other bodies' steps as they would be without them.
    SetPhysicsEnabled(*ragdoll, false);
    if (EnemyController* enemy = _enemyController.Get()) {
        enemy->OnDamaged.Add(this, &EnemyRagdoll::OnDamaged);
        _subscribed = enemy;
    }
}

void EnemyRagdoll::OnDestroy() {
    if (EnemyController* enemy = _subscribed.Get()) {
        enemy->OnDamaged.RemoveOwner(this);
    }
    _subscribed.Reset();
}

void EnemyRagdoll::OnDamaged(bool killed) {
    if (killed) {
        const EnemyController* enemy = _enemyController.Get();
        Fall(enemy != nullptr ? enemy->LastHitDirection() : Vector3(0.0f));
    }
}

void EnemyRagdoll::Fall(const Vector3& direction) {
    Utilities::RagdollController* ragdoll = _ragdoll.Get();
    if (_fallen || ragdoll == nullptr) {
        return;
    }
    _fallen = true;
    if (platform::Transform* hidden = _hideOnFall.Get()) {
        hidden->GetGameObject().SetActive(false);
    }
    // Dynamic and solid before they join, so they join as a ragdoll.
    ragdoll->EnabledRagdoll(true);
    SetPhysicsEnabled(*ragdoll, true);
    RestOnFlatGround(*ragdoll);
    Vector3 along = direction;
    along.y = 0.0f;
    const float length = glm::length(along);
    // No shot to follow: away from where the robot faces.
    along = length > 1e-5f ? along / length : -ragdoll->GetTransform().Forward();
    const Vector3 velocity = along * _throwSpeed + Vector3(0.0f, _liftSpeed, 0.0f);
    ragdoll->EachExec([&velocity](platform::Rigidbody* body, platform::Collider*) {
        if (body != nullptr) {
            body->AddForce(velocity, platform::ForceMode::VelocityChange);
        }
    });
    for (const auto& body : ragdoll->Bodies()) {
        platform::Rigidbody* b = body.Get();
        if (b == nullptr) {
            continue;
        }
        for (const std::string& bone : _looseBones) {
            if (b->GetGameObject().Name() != bone) {
                continue;
            }
            if (auto* joint = b->GetComponent<platform::ConfigurableJoint>()) {
                joint->SetEnabled(false);
            }
        }
    }
}

}  // namespace Game
