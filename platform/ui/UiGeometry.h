#pragma once
// Rectangles and the scale-and-offset maps that place UI elements on the screen. Screen space is
// in pixels from the bottom left with y up, as Input reports touches.
#include "platform/math/Vector.h"

namespace platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so neighbouring rects both claim their shared edge.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    static Rect FromMinMax(const Vector2& min, const Vector2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// p -> p * scale + offset: from canvas units to screen pixels, with every scale on the way.
struct UiSpace {
    Vector2 scale{1.0f};
    Vector2 offset{0.0f};

    Vector2 Apply(const Vector2& p) const { return p * scale + offset; }
    Vector2 Inverse(const Vector2& p) const { return (p - offset) / scale; }
    Rect Apply(const Rect& r) const { return Rect::FromMinMax(Apply(r.Min()), Apply(r.Max())); }
    // This space with a further scale about a point given in canvas units.
    UiSpace ScaledAbout(const Vector2& pivot, const Vector2& s) const {
        return {scale * s, scale * (pivot - pivot * s) + offset};
    }
};

}  // namespace platform
