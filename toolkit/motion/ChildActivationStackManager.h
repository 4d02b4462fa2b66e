#pragma once
// Hides an object's children when it is created and shows them one after another.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class ChildActivationStackManager : public platform::Component {
  public:
    std::int32_t PoolCount() const { return static_cast<std::int32_t>(_poolList.size()); }
    // Shows the next child and returns it; past the last one it keeps showing the last. Null,
    // with a warning, when there are no children.
    platform::GameObject* ActivateNext();
    // Does nothing: children once shown stay shown.
    void DisactivateCurrent() {}

    void Awake() override;

  private:
    std::vector<platform::Ref<platform::GameObject>> _poolList;
    std::int32_t _currentActivatedIndex = -1;
};
