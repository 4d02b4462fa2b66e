#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Utilities {

// Re-raises animation callbacks of its object as events for other objects.
class AnimatorEventHandlersBroadcast : public platform::Component {
  public:
    platform::Event<std::int32_t> OnAnimatorIKHandler;
    platform::Event<const std::string&> OnAnimationEventHandler;

    // Called by the animation system's inverse-kinematics pass for a layer.
    void OnAnimatorIK(std::int32_t layerIndex) {
        if (!OnAnimatorIKHandler.Empty()) {
            OnAnimatorIKHandler.Raise(layerIndex);
        }
    }
    // Called by animation clips by this name.
    void OnAnimationEvent(const std::string& str) {
        if (!OnAnimationEventHandler.Empty()) {
            OnAnimationEventHandler.Raise(str);
        }
    }
};

}  // namespace Utilities
