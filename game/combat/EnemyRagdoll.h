#pragma once
#include <string>
#include <vector>

#include "game/combat/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "toolkit/motion/RagdollController.h"

namespace Game {

// The enemy's robot body. While the enemy lives its bones follow the walk clip, their bodies,
// colliders and joints kept out of the physics world; the killing hit puts them in as a ragdoll
// tipped over along the shot, with joints let go so it falls apart. The bones sit on the "Ragdoll"
// layer, which meets only the ground, so the body never touches blocks, bullets, the hole's
// triggers or itself. It falls in a physics world of its own with a twin of the ground's flat
// boxes, so the scene's world steps its bodies as it would without the robot. The pieces are
// debris: once one has lain still for a moment (or the debris' life is over) it leaves the
// physics world and stays where it lies.
class EnemyRagdoll : public platform::Component {
  public:
    static constexpr const char* LAYER_NAME = "Ragdoll";
    // The separate physics world the body falls in, with the ground's twin.
    static constexpr const char* WORLD_NAME = "EnemyDebris";

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool HasFallen() const { return _fallen; }
    // Fallen, come to rest (or out of life) and out of the physics world; seconds after the fall.
    bool HasSettled() const { return _settled; }
    float SettledAfter() const { return _sinceFall; }
    float DebrisLife() const { return _debrisLife; }
    Utilities::RagdollController* Ragdoll() const { return _ragdoll.Get(); }
    // The ragdoll on, thrown along `direction` (any length; none throws it backwards).
    void Fall(const platform::Vector3& direction);

    static void Describe(platform::Fields<EnemyRagdoll>& f);

  private:
    void OnDamaged(bool killed);
    // Every object below `part` down to the next body joins the riders with its pose as it is.
    void KeepRiders(platform::Transform& part);
    // A bone whose joint lets go on the fall.
    bool IsLoose(const platform::GameObject& bone) const;
    // The parts' speeds and spins on the fall.
    void Throw(const platform::Vector3& direction);
    void GatherPieces();
    // Every flat ground box gets a twin in the debris world (kept for the next enemy).
    void TwinGround();

    platform::Ref<EnemyController> _enemyController;
    platform::Ref<Utilities::RagdollController> _ragdoll;
    platform::Ref<platform::Animator> _animator;
    // Parts that stand on the body rather than on a bone (a level's crown), hidden on the fall.
    platform::Ref<platform::Transform> _hideOnFall;
    // Speed given to every part along the shot, and upwards; radians per second the body tips
    // over its feet away from the shot; speed the loose parts fly off from the middle with.
    float _throwSpeed = 0.5f;
    float _liftSpeed = 0.5f;
    float _tipSpeed = 3.0f;
    float _scatterSpeed = 1.5f;
    // Bones whose joint to their parent lets go on the fall.
    std::vector<std::string> _looseBones;
    // A piece lies still below both speeds (units and radians per second); once it has for
    // `_restTime`, or `_debrisLife` after the fall, it is taken out of the world.
    float _restSpeed = 0.8f;
    float _restSpin = 3.0f;
    float _restTime = 0.04f;
    float _debrisLife = 2.0f;

    // Bodies that come to rest and leave the world together: those held to each other by
    // joints.
    struct Piece {
        std::vector<platform::Ref<platform::Rigidbody>> bodies;
        float stillFor = 0.0f;
        bool settled = false;
    };

    // The bones that ride on a part (every object below a body without one of its own) and
    // their rest pose, which they take on the fall so each part falls in the shape of its box.
    struct Rider {
        platform::Ref<platform::Transform> transform;
        platform::Vector3 position;
        platform::Quaternion rotation;
    };
    std::vector<Rider> _riders;
    std::vector<platform::Ref<platform::ConfigurableJoint>> _joints;
    // Those of bones that stay held on the fall.
    std::vector<platform::Ref<platform::ConfigurableJoint>> _heldJoints;

    bool _fallen = false;
    bool _settled = false;
    float _sinceFall = 0.0f;
    std::vector<Piece> _pieces;
    platform::Ref<EnemyController> _subscribed;
};

}  // namespace Game
