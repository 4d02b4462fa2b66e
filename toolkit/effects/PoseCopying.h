#pragma once
// Components that copy a target's world pose every fixed step.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Utilities {

// Clears its own local pose, then takes the target's world rotation and position.
class SyncTransform final : public platform::Component {
  public:
    void FixedUpdate() override;
    static void Describe(platform::Fields<SyncTransform>& f);

  private:
    platform::Ref<platform::Transform> _targetTransform;
};

// Takes the target's world position and rotation: once when created, then every fixed step,
// and whenever Sync is called.
class TransformSynchronization final : public platform::Component {
  public:
    void Sync();
    void Awake() override;
    void FixedUpdate() override;
    static void Describe(platform::Fields<TransformSynchronization>& f);

  private:
    platform::Ref<platform::Transform> _targetTransform;
};

}  // namespace Utilities
