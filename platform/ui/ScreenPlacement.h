#pragma once
// Where a UI element's pivot lands on the screen, in pixels from the bottom left, and moving it
// to a given screen point by its anchored position (anchors, pivot and size stay).
#include "platform/math/Vector.h"

namespace platform {

class RectTransform;

Vector2 PivotScreenPoint(const RectTransform& element);
void PlacePivotAtScreenPoint(RectTransform& element, const Vector2& screenPoint);

}  // namespace platform
