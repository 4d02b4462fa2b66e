/*
 * Keeps a centre-and-size box up to date by converting to corners and back. Both Encapsulate
 * overloads widen the corners and hand them to SetMinMax, while the queries compare against
 * corners worked out on each call.
 */
#include "platform/math/Bounds.h"

namespace platform {

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    // Size comes first because the centre is derived from it: corners 0 and 4 on an axis give size
    // 4, centre 2.
    size = max - min;
    center = min + size * 0.5f;
}

// A default box is a point at the origin, so growing one also keeps the origin inside.
void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

void Bounds::Expand(float amount) {
    size += Vector3{amount};
}

void Bounds::Expand(const Vector3& amount) {
    size += amount;
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(Min(), other.Max())) &&
           glm::all(glm::greaterThanEqual(Max(), other.Min()));
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    return glm::clamp(point, Min(), Max());
}

float Bounds::SqrDistance(const Vector3& point) const {
    const Vector3 d = point - ClosestPoint(point);
    return glm::dot(d, d);
}

}  // namespace platform
