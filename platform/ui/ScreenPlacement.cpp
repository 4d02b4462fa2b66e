#include "platform/ui/ScreenPlacement.h"

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

// The rect and space the element lays out in, and its pivot point in canvas units with the
// anchored position left out.
struct Frame {
    UiSpace parentSpace;
    Vector2 anchorPivot{0.0f};
};

Frame FrameOf(const RectTransform& element) {
    Rect parentRect{0.0f, 0.0f, 0.0f, 0.0f};
    Frame frame;
    if (const Transform* parent = element.GetTransform().Parent()) {
        RectTransform::Resolve(*parent, parentRect, frame.parentSpace);
    }
    const Vector2 low = parentRect.Min() + parentRect.Size() * element.AnchorMin();
    const Vector2 high = parentRect.Min() + parentRect.Size() * element.AnchorMax();
    frame.anchorPivot = low + (high - low) * element.Pivot();
    return frame;
}

}  // namespace

Vector2 PivotScreenPoint(const RectTransform& element) {
    const Frame frame = FrameOf(element);
    return frame.parentSpace.Apply(frame.anchorPivot + element.AnchoredPosition());
}

void PlacePivotAtScreenPoint(RectTransform& element, const Vector2& screenPoint) {
    const Frame frame = FrameOf(element);
    element.SetAnchoredPosition(frame.parentSpace.Inverse(screenPoint) - frame.anchorPivot);
}

}  // namespace platform
