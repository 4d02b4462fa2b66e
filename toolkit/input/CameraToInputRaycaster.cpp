/*
 * Finds what a physics ray hits, starting from a screen point or from a ray. The camera overload
 * has the camera fill in origin and direction, then hands them to the ray overload, so both share
 * one cast and one null result on a miss.
 */
#include "toolkit/input/CameraToInputRaycaster.h"

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace Utilities {

platform::Transform* CameraToInputRaycaster::TryHitRay(const platform::Camera& camera,
                                                       const platform::Vector3& screenPosition) {
    platform::Vector3 origin;
    platform::Vector3 direction;
    // Only x and y reach the camera; the z of screenPosition is dropped.
    camera.ScreenPointToRay(platform::Vector2(screenPosition.x, screenPosition.y), origin,
                            direction);
    return TryHitRay(origin, direction);
}

platform::Transform* CameraToInputRaycaster::TryHitRay(const platform::Vector3& origin,
                                                       const platform::Vector3& direction) {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(origin, direction, hit)) {
        return nullptr;
    }
    return hit.GetTransform();
}

}  // namespace Utilities
