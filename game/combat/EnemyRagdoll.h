#pragma once
#include <string>
#include <vector>

#include "game/combat/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "toolkit/motion/RagdollController.h"

namespace Game {

// The enemy's robot body. While the enemy lives its bones follow the walk clip, their bodies,
// colliders and joints kept out of the physics world; the killing hit puts them in as a ragdoll
// thrown along the shot, with a few joints let go so it falls apart. The bones sit on the "Ragdoll"
// layer, which meets only the ground and itself, so the body never touches blocks, bullets or the
// hole's triggers.
class EnemyRagdoll : public platform::Component {
  public:
    static constexpr const char* LAYER_NAME = "Ragdoll";

    void Awake() override;
    void OnDestroy() override;

    bool HasFallen() const { return _fallen; }
    Utilities::RagdollController* Ragdoll() const { return _ragdoll.Get(); }
    // The ragdoll on, thrown along `direction` (any length; none throws it backwards).
    void Fall(const platform::Vector3& direction);

    static void Describe(platform::Fields<EnemyRagdoll>& f);

  private:
    void OnDamaged(bool killed);

    platform::Ref<EnemyController> _enemyController;
    platform::Ref<Utilities::RagdollController> _ragdoll;
    platform::Ref<platform::Animator> _animator;
    // Parts that stand on the body rather than on a bone (a level's crown), hidden on the fall.
    platform::Ref<platform::Transform> _hideOnFall;
    // Speed given to every bone along the shot, and upwards.
    float _throwSpeed = 4.0f;
    float _liftSpeed = 2.0f;
    // Bones whose joint to their parent lets go on the fall.
    std::vector<std::string> _looseBones;

    bool _fallen = false;
    platform::Ref<EnemyController> _subscribed;
};

}  // namespace Game
