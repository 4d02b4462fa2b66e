/*
 * Tells whether a screen point lies over UI by collecting the current event system's hits; only
 * whether the list is empty counts, not its order.
 */
#include "toolkit/input/EventSystemsUtilities.h"

#include <vector>

#include "platform/ui/EventSystem.h"

namespace Utilities {

bool EventSystemsUtilities::IsHitGUI(const platform::Vector3& screenPosition) {
    platform::EventSystem* system = platform::EventSystem::Current();
    if (system == nullptr) {
        return false;
    }
    std::vector<platform::RaycastResult> results;
    system->RaycastAll({screenPosition.x, screenPosition.y}, results);
    return !results.empty();
}

}  // namespace Utilities
