/*
 * Passes a component's queries on to the object that holds it, so they need an attached component,
 * and turns a flipped enabled flag into the scene's calls.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeName.h"

namespace platform {

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}
Scene& Component::GetScene() const {
    return gameObject_->GetScene();
}
const std::string& Component::Name() const {
    return gameObject_->Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Here only the flag changes. RefreshActive later reads none of it either while batchPending_
    // is set.
    if (!IsAlive() || !gameObject_->ActiveInHierarchy() || batchPending_) {
        return;
    }
    Scene& scene = GetScene();
    // A component not yet awoken takes this way whether the flag went on or off.
    if (!awoken_) {
        scene.AwakeAndEnable(*this);
    } else if (enabled) {
        scene.Enable(*this);
    } else {
        scene.Disable(*this);
    }
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return GetScene().Sequences().Start(std::move(sequence), Life());
}

void Component::StopAllSequences() {
    GetScene().Sequences().StopOwnedBy(Life().get());
}

std::string Component::TypeName() const {
    return TypeNameOf(typeid(*this));
}

}  // namespace platform
