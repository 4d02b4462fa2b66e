#pragma once
// An axis-aligned box kept as centre and full size, as level data stores it.
#include "platform/math/Vector.h"

namespace platform {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 size{0.0f};

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size_) : center(center_), size(size_) {}
    static Bounds FromMinMax(const Vector3& min, const Vector3& max);

    Vector3 Extents() const { return size * 0.5f; }
    Vector3 Min() const { return center - Extents(); }
    Vector3 Max() const { return center + Extents(); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows just enough to hold the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Adds amount to the size on every axis, so each face moves out by half of it.
    void Expand(float amount);
    void Expand(const Vector3& amount);

    // Faces count as inside.
    bool Contains(const Vector3& point) const;
    // Touching faces count as intersecting.
    bool Intersects(const Bounds& other) const;
    // The point itself when inside, otherwise the nearest point on the surface.
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
