#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

class NumberSetter;

namespace Game {

// The number blocks under a root, in the order GetComponentsInChildren finds them (depth first,
// children in order, active objects only), kept from one frame to the next. The hierarchy is
// walked again only when it may have changed: the scene's hierarchy version has moved on, or a
// node on the way to a block no longer stands where the last walk found it among its siblings.
class TrackedBlocks {
  public:
    const std::vector<const NumberSetter*>& Under(const platform::GameObject& root);
    // Walks made so far.
    int Walks() const { return walks_; }

  private:
    // A node on the way from the root to a block, at `index` among its parent's children.
    struct Place {
        const platform::Transform* node;
        const platform::Transform* parent;
        size_t index;
    };

    bool PlacesHold() const;
    void Walk(const platform::GameObject& root);
    void Visit(const platform::Transform& node, const platform::Transform* parent, size_t index);

    const platform::GameObject* root_ = nullptr;
    const platform::Scene* scene_ = nullptr;
    std::uint64_t version_ = 0;
    int walks_ = 0;
    std::vector<const NumberSetter*> blocks_;
    std::vector<Place> places_;
    // The nodes from the root to the one being visited; those from `unrecorded_` on are not in
    // places_ yet.
    std::vector<Place> path_;
    size_t unrecorded_ = 0;
};

}  // namespace Game
