#pragma once
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Utilities {

// Deactivates the listed objects when created, in list order.
class DisableObjectsOnCreate final : public platform::Component {
  public:
    void Awake() override;
    static void Describe(platform::Fields<DisableObjectsOnCreate>& f);

  private:
    std::vector<platform::Ref<platform::GameObject>> _objects;
};

}  // namespace Utilities
