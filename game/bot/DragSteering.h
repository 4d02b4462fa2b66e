#pragma once
#include "platform/math/Vector.h"

namespace Game {

// Where to hold the finger, relative to where it pressed, so that the player's drag steering
// moves the hole along `groundDirection` ((x, z) on the ground; +z is up the screen). The
// steering normalises the drag by the screen's size and scales each axis by its own speed, so
// the drag is bent to undo both. The result is `length` pixels long (y up), or zero for a zero
// direction.
platform::Vector2 DragFor(const platform::Vector2& groundDirection,
                          const platform::Vector2& moveSpeed, const platform::Vector2& screenSize,
                          float length);

}  // namespace Game
