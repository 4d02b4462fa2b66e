#include "game/bot/TrackedBlocks.h"

#include "game/numbers/NumberSetter.h"
#include "platform/core/Scene.h"

namespace Game {

const std::vector<const NumberSetter*>& TrackedBlocks::Under(const platform::GameObject& root) {
    const platform::Scene& scene = root.GetScene();
    // An unchanged version means nothing was destroyed since the walk, so every pointer kept
    // still points at a live object.
    if (&root != root_ || &scene != scene_ || scene.HierarchyVersion() != version_) {
        root_ = &root;
        scene_ = &scene;
        version_ = scene.HierarchyVersion();
        ++walks_;
        blocks_.clear();
        Visit(root.GetTransform());
    }
    return blocks_;
}

void TrackedBlocks::Visit(const platform::Transform& node) {
    const platform::GameObject& object = node.GetGameObject();
    if (!object.IsAlive() || !object.ActiveInHierarchy()) {
        return;
    }
    for (NumberSetter* block : object.GetComponents<NumberSetter>()) {
        blocks_.push_back(block);
    }
    for (const platform::Transform* child : node.Children()) {
        Visit(*child);
    }
}

}  // namespace Game
