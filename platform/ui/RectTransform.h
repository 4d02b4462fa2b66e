#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

class Canvas;

// Places a UI element inside its parent's rect: the anchors mark fractions of the parent
// (min = max is a point, apart is a stretch), the pivot is the element's own fixed point, the
// anchored position moves the pivot from the anchor point and the size delta is the size beyond
// the anchors' span. Units are the canvas's reference units. The object's Transform stays the
// parent structure; its local x/y scale scales the element (and its children) about the pivot.
class RectTransform final : public Component {
  public:
    const Vector2& AnchorMin() const { return anchorMin_; }
    const Vector2& AnchorMax() const { return anchorMax_; }
    const Vector2& Pivot() const { return pivot_; }
    const Vector2& AnchoredPosition() const { return anchoredPosition_; }
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v) { anchorMin_ = v; }
    void SetAnchorMax(const Vector2& v) { anchorMax_ = v; }
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(const Vector2& v) { pivot_ = v; }
    void SetAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
    void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }

    // The rect in canvas units, measured from the canvas's bottom-left corner, before scales.
    Rect GetRect() const;
    // Where the element lands on the screen, in pixels, with every scale applied.
    Rect ScreenRect() const;
    // The map from canvas units to screen pixels that this element's contents use.
    UiSpace ScreenSpace() const;
    // The root canvas this element lays out in; null outside any canvas.
    Canvas* RootCanvas() const;

    // This element's rect and space inside a parent's.
    void Compute(const Rect& parentRect, const UiSpace& parentSpace, Rect& rect,
                 UiSpace& space) const;
    // The rect and space that the children of `transform` lay out in.
    static void Resolve(const Transform& transform, Rect& rect, UiSpace& space);

    static void Describe(Fields<RectTransform>& f);

  private:
    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 anchoredPosition_{0.0f};
    Vector2 sizeDelta_{100.0f};
};

}  // namespace platform
