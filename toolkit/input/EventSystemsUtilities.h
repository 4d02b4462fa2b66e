#pragma once
#include "platform/math/Vector.h"

namespace Utilities {

class EventSystemsUtilities {
  public:
    // True when the current UI event system, ray-casting against every raycaster at the point
    // (pixels from the bottom left; z ignored), reports at least one hit. False without one.
    static bool IsHitGUI(const platform::Vector3& screenPosition);
};

}  // namespace Utilities
