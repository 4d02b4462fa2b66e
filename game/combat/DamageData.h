#pragma once
// Plain records for hurting and pushing actors, and a relay for radial pushes. The game's own
// levels send none of these; they are shared building blocks.
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace platform {
class GameObject;
}

namespace Utilities {

struct DamageData {
    float Damage = 0.0f;
    platform::Ref<platform::GameObject> CauserObj;
    platform::Ref<platform::Collider> CauserCollider;
    platform::Vector3 Force{0.0f};
    platform::ForceMode ForceMode = platform::ForceMode::Force;
    platform::Vector3 Torque{0.0f};
    platform::Vector3 HitPosition{0.0f};
};

struct RadialForceData {
    float ForcePower = 0.0f;
    float ForceRadius = 0.0f;
    platform::Vector3 ForceOrigin{0.0f};
    platform::ForceMode ForceMode = platform::ForceMode::Force;
    float Damage = 0.0f;
    float UpwardsModifier = 0.0f;
};

class ForceBroadcaster {
  public:
    platform::Event<const RadialForceData&> OnReceivedRadialForce;

    void SendRadialForce(const RadialForceData& data) {
        if (!OnReceivedRadialForce.Empty()) {
            OnReceivedRadialForce.Raise(data);
        }
    }
};

}  // namespace Utilities
