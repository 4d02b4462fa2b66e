#pragma once
#include "platform/physics/Collision.h"

namespace platform {

// Queries and settings of the active scene's physics.
class Physics {
  public:
    // Every layer but "Ignore Raycast".
    static constexpr unsigned DefaultRaycastLayers = ~(1u << 2);
    static constexpr unsigned AllLayers = ~0u;

    // The nearest collider along the ray, within the distance, on the layers of the mask.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, unsigned layerMask = DefaultRaycastLayers,
                        bool hitTriggers = true);

    // The layer collision matrix, shared by every scene.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static bool LayersCollide(int layer1, int layer2);
    // Restores the matrix where every layer collides with every other (for tests).
    static void ResetLayerCollisionMatrix();

    // Per collider pair; wakes both sides and drops contacts that already hold them.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
};

}  // namespace platform
