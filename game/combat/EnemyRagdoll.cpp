#include "game/combat/EnemyRagdoll.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/assets/Codecs.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SeparatePhysicsWorld.h"

namespace Game {

using platform::Vector3;

void EnemyRagdoll::Describe(platform::Fields<EnemyRagdoll>& f) {
    f.Field("_enemyController", &EnemyRagdoll::_enemyController)
        .Field("_ragdoll", &EnemyRagdoll::_ragdoll)
        .Field("_animator", &EnemyRagdoll::_animator)
        .Field("_hideOnFall", &EnemyRagdoll::_hideOnFall)
        .Field("_throwSpeed", &EnemyRagdoll::_throwSpeed)
        .Field("_liftSpeed", &EnemyRagdoll::_liftSpeed)
        .Field("_tipSpeed", &EnemyRagdoll::_tipSpeed)
        .Field("_scatterSpeed", &EnemyRagdoll::_scatterSpeed)
        .Field("_looseBones", &EnemyRagdoll::_looseBones)
        .Field("_restSpeed", &EnemyRagdoll::_restSpeed)
        .Field("_restSpin", &EnemyRagdoll::_restSpin)
        .Field("_restTime", &EnemyRagdoll::_restTime)
        .Field("_debrisLife", &EnemyRagdoll::_debrisLife);
}

namespace {
// Radians per second: a short part (the head) spun faster would roll away when it lands.
constexpr float kMaxTumble = 3.0f;

void SetLayerBelow(platform::Transform& t, int layer) {
    t.GetGameObject().SetLayer(layer);
    for (platform::Transform* child : t.Children()) {
        SetLayerBelow(*child, layer);
    }
}

// The ragdoll's layer meets the ground only (the layer matrix is process-wide and nothing else
// uses this layer, so setting it again is harmless). Its pieces pass through each other: jointed
// ones would not touch anyway, and the loose ones fly apart; boxes that start overlapping at the
// joints would only push each other about.
void KeepRagdollLayerApart(int ragdoll) {
    const int ground = platform::Layers::NameToLayer("Ground");
    for (int layer = 0; layer < platform::Layers::Count; ++layer) {
        platform::Physics::IgnoreLayerCollision(ragdoll, layer, layer != ground);
    }
}
// Bodies, then colliders, then joints (which need both bodies) join the world; they leave it the
// other way round, so no collider is left without its body for a moment.
void SetPhysicsEnabled(Utilities::RagdollController& ragdoll,
                       const std::vector<platform::Ref<platform::ConfigurableJoint>>& joints,
                       bool enabled) {
    if (enabled) {
        for (const auto& body : ragdoll.Bodies()) {
            if (platform::Rigidbody* b = body.Get()) {
                b->SetEnabled(true);
            }
        }
    }
    for (const auto& collider : ragdoll.Colliders()) {
        if (platform::Collider* c = collider.Get()) {
            c->SetEnabled(enabled);
        }
    }
    for (const auto& joint : joints) {
        if (platform::ConfigurableJoint* j = joint.Get()) {
            j->SetEnabled(enabled);
        }
    }
    if (!enabled) {
        for (const auto& body : ragdoll.Bodies()) {
            if (platform::Rigidbody* b = body.Get()) {
                b->SetEnabled(false);
            }
        }
    }
}
// A body, its own colliders and its joint out of the world, colliders and joint first.
void LeaveWorld(platform::Rigidbody& body) {
    if (auto* joint = body.GetComponent<platform::ConfigurableJoint>()) {
        joint->SetEnabled(false);
    }
    for (platform::Collider* collider : body.GetGameObject().GetComponents<platform::Collider>()) {
        collider->SetEnabled(false);
    }
    body.SetEnabled(false);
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
    // Before any of its bodies joins a world: they fall in the debris world.
    if (ragdoll->GetComponent<platform::SeparatePhysicsWorld>() == nullptr) {
        ragdoll->GetGameObject().AddComponent<platform::SeparatePhysicsWorld>()->SetWorldName(
            WORLD_NAME);
    }
    ragdoll->SetAnimator(_animator.Get());
    ragdoll->Initialize();
    _joints.clear();
    _heldJoints.clear();
    for (auto* joint :
         ragdoll->GetGameObject().GetComponentsInChildren<platform::ConfigurableJoint>(true)) {
        _joints.emplace_back(joint);
        if (!IsLoose(joint->GetGameObject())) {
            _heldJoints.emplace_back(joint);
        }
    }
    _riders.clear();
    for (const auto& body : ragdoll->Bodies()) {
        if (body.Get() != nullptr) {
            KeepRiders(body->GetTransform());
        }
    }
    ragdoll->EnabledRagdoll(false);
    // Until the fall the bones are only the walk's transforms: out of the physics world, they
    // cost nothing there and leave the other bodies' steps as they would be without them.
    SetPhysicsEnabled(*ragdoll, _joints, false);
    if (EnemyController* enemy = _enemyController.Get()) {
        enemy->OnDamaged.Add(this, &EnemyRagdoll::OnDamaged);
        _subscribed = enemy;
    }
}

void EnemyRagdoll::Start() {
    if (_ragdoll.Get() != nullptr) {
        TwinGround();
    }
}

void EnemyRagdoll::TwinGround() {
    // The body lies on the ground's flat boxes only, as a block away from the hole does: where
    // the hole cuts the ground the box is the same surface, and the cut mesh many times dearer
    // to touch. Looked up once the level is built rather than in the kill's tick.
    const int ground = platform::Layers::NameToLayer("Ground");
    for (platform::BoxCollider* box : GetScene().FindObjectsOfType<platform::BoxCollider>()) {
        platform::GameObject& object = box->GetGameObject();
        if (object.Layer() != ground || box->IsTrigger() ||
            box->GetComponent<platform::SeparatePhysicsWorld>() != nullptr) {
            continue;
        }
        const bool twinned = std::any_of(
            object.GetTransform().Children().begin(), object.GetTransform().Children().end(),
            [](platform::Transform* child) {
                const auto* separate = child->GetComponent<platform::SeparatePhysicsWorld>();
                return separate != nullptr && separate->WorldName() == WORLD_NAME;
            });
        if (twinned) {
            continue;
        }
        platform::GameObject* twin =
            GetScene().CreateObject(object.Name() + "DebrisTwin", &object.GetTransform());
        twin->SetLayer(ground);
        twin->AddComponent<platform::SeparatePhysicsWorld>()->SetWorldName(WORLD_NAME);
        auto* copy = twin->AddComponent<platform::BoxCollider>();
        copy->SetSize(box->Size());
        copy->SetCenter(box->Center());
        copy->SetFriction(box->Friction());
    }
}

void EnemyRagdoll::FixedUpdate() {
    if (!_fallen || _settled) {
        return;
    }
    const float dt = platform::Time::FixedDeltaTime();
    _sinceFall += dt;
    bool settled = true;
    for (Piece& piece : _pieces) {
        if (piece.settled) {
            continue;
        }
        const bool still = std::all_of(piece.bodies.begin(), piece.bodies.end(), [this](auto& b) {
            return b.Get() == nullptr || (glm::length(b->Velocity()) < _restSpeed &&
                                          glm::length(b->AngularVelocity()) < _restSpin);
        });
        piece.stillFor = still ? piece.stillFor + dt : 0.0f;
        if (piece.stillFor >= _restTime || _sinceFall >= _debrisLife) {
            // Debris that lies still costs the world nothing once out of it; it stays where it
            // lies.
            for (const auto& body : piece.bodies) {
                if (platform::Rigidbody* b = body.Get()) {
                    LeaveWorld(*b);
                }
            }
            piece.settled = true;
        } else {
            settled = false;
        }
    }
    _settled = settled;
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
    for (const Rider& rider : _riders) {
        if (platform::Transform* t = rider.transform.Get()) {
            t->SetLocalPosition(rider.position);
            t->SetLocalRotation(rider.rotation);
        }
    }
    // Dynamic and solid before they join, so they join as a ragdoll.
    ragdoll->EnabledRagdoll(true);
    // The loose bones' joints stay out: built only to be let go in the same tick, they would
    // cost the kill's tick for nothing.
    SetPhysicsEnabled(*ragdoll, _heldJoints, true);
    Throw(direction);
    GatherPieces();
}

bool EnemyRagdoll::IsLoose(const platform::GameObject& bone) const {
    return std::find(_looseBones.begin(), _looseBones.end(), bone.Name()) != _looseBones.end();
}

void EnemyRagdoll::KeepRiders(platform::Transform& part) {
    for (platform::Transform* child : part.Children()) {
        if (child->GetComponent<platform::Rigidbody>() == nullptr) {
            _riders.push_back({platform::Ref<platform::Transform>(child), child->LocalPosition(),
                               child->LocalRotation()});
            KeepRiders(*child);
        }
    }
}

void EnemyRagdoll::Throw(const Vector3& direction) {
    Utilities::RagdollController& ragdoll = *_ragdoll.Get();
    Vector3 along = direction;
    along.y = 0.0f;
    const float length = glm::length(along);
    // No shot to follow: away from where the robot faces.
    along = length > 1e-5f ? along / length : -ragdoll.GetTransform().Forward();
    // The shot throws every part along it and tips the robot over backwards: what is still held
    // together turns as one body about the feet; the parts that let go fly off sideways from the
    // middle (the head, above it, along the shot) and tumble outwards.
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 feet = ragdoll.GetTransform().Position();
    const Vector3 spin = glm::cross(up, along) * _tipSpeed;
    const Vector3 thrown = along * _throwSpeed + up * _liftSpeed;
    platform::Rigidbody* root = ragdoll.RootBody();
    const Vector3 middle = root != nullptr ? root->WorldCenterOfMass() : feet;
    for (const auto& body : ragdoll.Bodies()) {
        platform::Rigidbody* b = body.Get();
        if (b == nullptr) {
            continue;
        }
        const Vector3 at = b->WorldCenterOfMass();
        Vector3 velocity = thrown;
        Vector3 turn = spin;
        if (IsLoose(b->GetGameObject())) {
            Vector3 away = at - middle;
            away.y = 0.0f;
            const float distance = glm::length(away);
            away = distance > 1e-5f ? away / distance : along;
            velocity += away * _scatterSpeed;
            // Its far end (as far past its middle as its joint is short of it) swings outwards
            // at the same speed, so a limb tumbles rather than falling straight onto its end.
            const Vector3 reach = at - b->Position();
            const float length2 = glm::dot(reach, reach);
            turn = Vector3(0.0f);
            if (length2 > 1e-6f) {
                const Vector3 tumble = glm::cross(reach, away) * (_scatterSpeed / length2);
                const float rate = glm::length(tumble);
                turn = rate > kMaxTumble ? tumble * (kMaxTumble / rate) : tumble;
            }
        } else {
            velocity += glm::cross(spin, at - feet);
        }
        b->AddForce(velocity, platform::ForceMode::VelocityChange);
        b->SetAngularVelocity(turn);
    }
}

void EnemyRagdoll::GatherPieces() {
    // The pieces: a body held by its joint goes with the body it is held to (bodies come parents
    // first); a loose one is a piece of its own.
    _pieces.clear();
    std::vector<std::pair<const platform::Rigidbody*, size_t>> pieceOf;
    for (const auto& body : _ragdoll->Bodies()) {
        platform::Rigidbody* b = body.Get();
        if (b == nullptr) {
            continue;
        }
        size_t index = _pieces.size();
        const auto* joint = b->GetComponent<platform::ConfigurableJoint>();
        if (joint != nullptr && joint->Enabled()) {
            for (const auto& [other, i] : pieceOf) {
                if (other == joint->ConnectedBody()) {
                    index = i;
                }
            }
        }
        if (index == _pieces.size()) {
            _pieces.emplace_back();
        }
        _pieces[index].bodies.emplace_back(b);
        pieceOf.emplace_back(b, index);
    }
}

}  // namespace Game
