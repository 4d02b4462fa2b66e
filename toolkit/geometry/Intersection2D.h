#pragma once
// Boxes and circles in the plane, and whether a circle touches a box.
#include "platform/math/Vector.h"

namespace Orlek {

struct Box2D {
    Box2D(const platform::Vector2& center, const platform::Vector2& size)
        : Center(center), Size(size) {}
    platform::Vector2 Center;
    platform::Vector2 Size;
    platform::Vector2 Extents() const { return Size * 0.5f; }
    platform::Vector2 Min() const { return Center - Size * 0.5f; }
    platform::Vector2 Max() const { return Center + Size * 0.5f; }
};

struct Sphere2D {
    Sphere2D(const platform::Vector2& center, float radius) : Center(center), Radius(radius) {}
    platform::Vector2 Center;
    float Radius;
};

class Intersection2D {
  public:
    Intersection2D() = delete;
    // True when the circle touches or overlaps the box (a centre inside it included).
    static bool IsIntersection(const Box2D& box, const Sphere2D& sphere);
};

}  // namespace Orlek
