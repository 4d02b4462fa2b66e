#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

class NumberSetter;

namespace Game {

// The number blocks under a root, in the order GetComponentsInChildren finds them (depth first,
// children in order, active objects only), kept from one frame to the next. The hierarchy is
// walked again only when the scene's hierarchy version has moved on.
class TrackedBlocks {
  public:
    const std::vector<const NumberSetter*>& Under(const platform::GameObject& root);
    // Walks made so far.
    int Walks() const { return walks_; }

  private:
    void Visit(const platform::Transform& node);

    const platform::GameObject* root_ = nullptr;
    const platform::Scene* scene_ = nullptr;
    std::uint64_t version_ = 0;
    int walks_ = 0;
    std::vector<const NumberSetter*> blocks_;
};

}  // namespace Game
