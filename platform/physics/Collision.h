#pragma once
#include <limits>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct ContactPoint {
    Vector3 point{0.0f};
    // Points from the other collider toward this one.
    Vector3 normal{0.0f};
    float separation = 0.0f;
};

// A solid contact as seen from one side: the other party, the touching points and the total
// impulse the solver applied to this side during the step.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 impulse{0.0f};

    GameObject* GetGameObject() const;
    Transform* GetTransform() const;
    int ContactCount() const { return static_cast<int>(contacts.size()); }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;

    Rigidbody* GetRigidbody() const;
    Transform* GetTransform() const;
};

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Bit flags for Rigidbody::SetConstraints, combined with |.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace platform
