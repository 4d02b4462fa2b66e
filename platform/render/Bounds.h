/*
 * Keeps a box as centre and half sizes, and goes through its corners whenever it has to grow.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/math/Vector.h"

namespace platform {

// An axis-aligned box given by its centre and half sizes.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    // Takes the full size, not the half sizes that are stored.
    Bounds(const Vector3& centre, const Vector3& size) : center(centre), extents(size * 0.5f) {}

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        center = (min + max) * 0.5f;
        extents = (max - min) * 0.5f;
    }
    // A default box is the single point at the origin, so growing one keeps the origin inside;
    // start from a first point instead.
    void Encapsulate(const Vector3& point) {
        SetMinMax(glm::min(Min(), point), glm::max(Max(), point));
    }
    // Points on the faces count as inside.
    bool Contains(const Vector3& point) const {
        const Vector3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

}  // namespace platform
