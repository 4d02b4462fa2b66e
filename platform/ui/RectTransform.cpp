/*
 * Computes UI layout from the root canvas downwards. Resolve climbs the parents until it meets a
 * root canvas or the top of the hierarchy, then applies Compute for each element on the way back
 * down. Nothing is cached, so every query sees the current anchors and scales but costs a climb
 * through all ancestors.
 */
#include "platform/ui/RectTransform.h"

#include "platform/assets/Fields.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("_anchorMin", &RectTransform::anchorMin_)
        .Field("_anchorMax", &RectTransform::anchorMax_)
        .Field("_pivot", &RectTransform::pivot_)
        .Field("_anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("_sizeDelta", &RectTransform::sizeDelta_);
}

void RectTransform::Compute(const Rect& parentRect, const UiSpace& parentSpace, Rect& rect,
                            UiSpace& space) const {
    const Vector2 parentMin = parentRect.Min();
    const Vector2 parentSize = parentRect.Size();
    const Vector2 anchorLow = parentMin + parentSize * anchorMin_;
    const Vector2 anchorHigh = parentMin + parentSize * anchorMax_;
    // Where the anchors coincide the span is 0 and the size delta is the whole size; anchors 0 to
    // 1 in an 800 wide parent with a delta of -20 give 780.
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta_;
    // In an 800 by 600 parent at the origin, with centred anchors and pivot, offset (10, 0) and
    // size 100, the pivot lands at (410, 300) and the rect starts at (360, 250).
    const Vector2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_;
    const Vector2 min = pivotPoint - size * pivot_;
    rect = Rect{min.x, min.y, size.x, size.y};
    const Vector3& scale = GetTransform().LocalScale();
    // Scale goes into the space and never into the rect, so scaling an element does not change the
    // layout of its children, only where they land on the screen.
    space = parentSpace.ScaledAbout(pivotPoint, Vector2(scale.x, scale.y));
}

void RectTransform::Resolve(const Transform& transform, Rect& rect, UiSpace& space) {
    const GameObject& object = transform.GetGameObject();
    // The root canvas ends the climb and sets the units for everything below it. A nested canvas
    // falls through and is laid out like any other element.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        rect = canvas->LayoutRect();
        const float s = canvas->ScaleFactor();
        space = UiSpace{Vector2(s), Vector2(0.0f)};
        return;
    }
    const Transform* parent = transform.Parent();
    if (parent == nullptr) {
        // Outside any canvas: the screen itself in pixels.
        rect = Rect{0.0f, 0.0f, static_cast<float>(Screen::Width()),
                    static_cast<float>(Screen::Height())};
        space = UiSpace{};
        return;
    }
    Rect parentRect;
    UiSpace parentSpace;
    // The parent must be resolved first, since Compute needs both its rect and its accumulated
    // scale.
    Resolve(*parent, parentRect, parentSpace);
    if (const RectTransform* own = object.GetComponent<RectTransform>()) {
        own->Compute(parentRect, parentSpace, rect, space);
    } else {
        // Plain objects pass their parent's rect through.
        rect = parentRect;
        space = parentSpace;
    }
}

Rect RectTransform::GetRect() const {
    Rect rect;
    UiSpace space;
    Resolve(GetTransform(), rect, space);
    return rect;
}

UiSpace RectTransform::ScreenSpace() const {
    Rect rect;
    UiSpace space;
    Resolve(GetTransform(), rect, space);
    return space;
}

Rect RectTransform::ScreenRect() const {
    Rect rect;
    UiSpace space;
    Resolve(GetTransform(), rect, space);
    return space.Apply(rect);
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    // Goes on past the first canvas found, so the outermost one wins. The search includes the
    // element's own object.
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->ParentObject()) {
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

}  // namespace platform
