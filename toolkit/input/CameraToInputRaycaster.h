#pragma once
#include "platform/math/Vector.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace Utilities {

class CameraToInputRaycaster {
  public:
    // The transform of the nearest collider under a screen point (pixels from the bottom left),
    // at any distance on the default ray-cast layers; null when nothing is hit.
    static platform::Transform* TryHitRay(const platform::Camera& camera,
                                          const platform::Vector3& screenPosition);
    // The same for a ray given directly.
    static platform::Transform* TryHitRay(const platform::Vector3& origin,
                                          const platform::Vector3& direction);
};

}  // namespace Utilities
