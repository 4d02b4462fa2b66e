#include "game/bot/DragSteering.h"

namespace Game {

platform::Vector2 DragFor(const platform::Vector2& groundDirection,
                          const platform::Vector2& moveSpeed, const platform::Vector2& screenSize,
                          float length) {
    // The hole's velocity is (a.x * speed.x, a.y * speed.y) for the unit axis a of the drag
    // in screen fractions; solve for a, then turn fractions back into pixels. An axis without
    // speed cannot help.
    const platform::Vector2 axis(moveSpeed.x != 0.0f ? groundDirection.x / moveSpeed.x : 0.0f,
                                 moveSpeed.y != 0.0f ? groundDirection.y / moveSpeed.y : 0.0f);
    const platform::Vector2 pixels = axis * screenSize;
    const float size = glm::length(pixels);
    if (size < 1e-6f) {
        return platform::Vector2(0.0f);
    }
    return pixels / size * length;
}

}  // namespace Game
