#pragma once
#include <cstdint>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "toolkit/core/FlagWatcher.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

namespace Utilities {

enum class TriggerType : std::int32_t {
    Goal = 0,
    Restart = 1,
    Damage = 2,
    Dead = 3,
    Fall = 4,
    Buoyancy = 5
};

// A tagged trigger volume with a meaning. The volume's collider object is a direct child of the
// object that carries this component.
class TriggerBounds : public platform::Component {
  public:
    static constexpr const char* TAG_NAME = "TriggerBounds";

    TriggerType BoundsTriggerType() const { return _boundsTriggerType; }

    // The TriggerBounds on the parent of an object tagged "TriggerBounds".
    static bool TryGetComponentByTag(const platform::GameObject& object, TriggerBounds*& found);

    static void Describe(platform::Fields<TriggerBounds>& f);

    void Awake() override;
    void OnDestroy() override;

  protected:
    virtual void OnTriggerEnterHandler(platform::Collider* other, platform::Collider* own);

  private:
    TriggerType _boundsTriggerType = TriggerType::Goal;
    platform::Ref<CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;
};

// Remembers whether the player ever touched its volume.
class ClearBounds : public platform::Component {
  public:
    bool IsHitted() const { return _isHitted; }
    const FlagWatcher& IsHittedFlagWatcher() const { return _isHittedFlagWatcher; }

    static void Describe(platform::Fields<ClearBounds>& f);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void OnTriggerEnterHandler(platform::Collider* other, platform::Collider* own);

    platform::Ref<CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;
    bool _isHitted = false;
    FlagWatcher _isHittedFlagWatcher{false, true};
};

}  // namespace Utilities
