#include "game/bot/TrackedBlocks.h"

#include <algorithm>

#include "game/numbers/NumberSetter.h"
#include "platform/core/Scene.h"

namespace Game {

const std::vector<const NumberSetter*>& TrackedBlocks::Under(const platform::GameObject& root) {
    const platform::Scene& scene = root.GetScene();
    // An unchanged version means nothing was destroyed since the walk, so every pointer kept
    // still points at a live object.
    if (&root != root_ || &scene != scene_ || scene.HierarchyVersion() != version_ ||
        !PlacesHold()) {
        root_ = &root;
        scene_ = &scene;
        version_ = scene.HierarchyVersion();
        Walk(root);
    }
    return blocks_;
}

bool TrackedBlocks::PlacesHold() const {
    return std::all_of(places_.begin(), places_.end(), [](const Place& place) {
        if (place.parent == nullptr) {
            return true;
        }
        const auto& siblings = place.parent->Children();
        return place.node->Parent() == place.parent && place.index < siblings.size() &&
               siblings[place.index] == place.node;
    });
}

void TrackedBlocks::Walk(const platform::GameObject& root) {
    ++walks_;
    blocks_.clear();
    places_.clear();
    path_.clear();
    unrecorded_ = 0;
    Visit(root.GetTransform(), nullptr, 0);
}

void TrackedBlocks::Visit(const platform::Transform& node, const platform::Transform* parent,
                          size_t index) {
    const platform::GameObject& object = node.GetGameObject();
    if (!object.IsAlive() || !object.ActiveInHierarchy()) {
        return;
    }
    path_.push_back(Place{&node, parent, index});
    const std::vector<NumberSetter*> found = object.GetComponents<NumberSetter>();
    if (!found.empty()) {
        blocks_.insert(blocks_.end(), found.begin(), found.end());
        places_.insert(places_.end(), path_.begin() + static_cast<std::ptrdiff_t>(unrecorded_),
                       path_.end());
        unrecorded_ = path_.size();
    }
    const auto& children = node.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        Visit(*children[i], &node, i);
    }
    path_.pop_back();
    unrecorded_ = std::min(unrecorded_, path_.size());
}

}  // namespace Game
