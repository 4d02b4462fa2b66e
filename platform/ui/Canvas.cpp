/*
 * Turns the screen size into a canvas scale and a layout rectangle, then carries both down the
 * object tree. ScaleFactor feeds CanvasRect and TopInset, which together give LayoutRect; Walk
 * starts from that rectangle and has Walker work out a UiNode for each active descendant it
 * reaches. No result is cached here, so each call works from the screen size of that moment.
 * Enabling and disabling add the canvas to the scene's UiRenderSystem and take it out again.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UiRenderSystem.h"

namespace platform {

void Canvas::Describe(Fields<Canvas>& f) {
    f.Field("_referenceResolution", &Canvas::referenceResolution_)
        .Field("_matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .Field("_expand", &Canvas::expand_)
        .Field("_safeAreaTop", &Canvas::safeAreaTop_)
        .Field("_sortingOrder", &Canvas::sortingOrder_);
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::ScaleFor(const Vector2& reference, float match, int screenWidth, int screenHeight) {
    // The fallback of 1 keeps zero and negative ratios away from log2 and leaves CanvasRect a
    // scale it can divide by.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screenWidth < 1 || screenHeight < 1) {
        return 1.0f;
    }
    // Blending on a log scale keeps a screen twice as wide and half as tall at scale 1.
    const float logWidth = std::log2(static_cast<float>(screenWidth) / reference.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / reference.y);
    const float t = std::clamp(match, 0.0f, 1.0f);
    // With a 1080 x 1920 reference, a 2160 x 1920 screen has logs 1 and 0, so match 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::ExpandScaleFor(const Vector2& reference, int screenWidth, int screenHeight) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screenWidth < 1 || screenHeight < 1) {
        return 1.0f;
    }
    // A 1536 x 2048 screen against 1080 x 1920 has ratios 1.42 and 1.07; taking 1.07 makes the
    // canvas 1440 x 1920 units.
    return std::min(static_cast<float>(screenWidth) / reference.x,
                    static_cast<float>(screenHeight) / reference.y);
}

float Canvas::ScaleFactor() const {
    if (expand_) {
        return ExpandScaleFor(referenceResolution_, Screen::Width(), Screen::Height());
    }
    return ScaleFor(referenceResolution_, matchWidthOrHeight_, Screen::Width(), Screen::Height());
}

Rect Canvas::CanvasRect() const {
    const float s = ScaleFactor();
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::Width()) / s,
                static_cast<float>(Screen::Height()) / s};
}

float Canvas::TopInset() const {
    const Rect canvas = CanvasRect();
    const std::optional<float> reported = Screen::SafeAreaTop();
    // The reported inset is in pixels and needs the division, 120 px at scale 0.5 being 240 units;
    // safeAreaTop_ is in canvas units already.
    const float inset = reported ? *reported / ScaleFactor() : std::max(safeAreaTop_, 0.0f);
    // The cap stops LayoutRect from ending up with a negative height.
    return std::min(inset, canvas.height);
}

Rect Canvas::LayoutRect() const {
    Rect rect = CanvasRect();
    rect.height -= TopInset();
    return rect;
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject().ParentObject(); o != nullptr;
         o = o->ParentObject()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

namespace {
struct Walker {
    const std::function<bool(GameObject&, const UiNode&)>& visit;
    int depth = 0;

    void Children(const Transform& parent, const UiNode& parentNode) {
        for (Transform* child : parent.Children()) {
            GameObject& object = child->GetGameObject();
            if (!object.ActiveInHierarchy()) {
                continue;
            }
            // A fresh copy per child keeps one sibling's groups from reaching the next. Without a
            // RectTransform the parent's rect and space carry over.
            UiNode node = parentNode;
            if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
                rt->Compute(parentNode.rect, parentNode.space, node.rect, node.space);
            }
            for (const UIGroup* g : object.GetComponents<UIGroup>()) {
                if (g->Enabled()) {
                    // Groups can only narrow what they inherit: 0.5 inside 0.5 gives 0.25, and a
                    // flag once false stays false further down.
                    node.alpha *= std::clamp(g->Alpha(), 0.0f, 1.0f);
                    node.interactable = node.interactable && g->Interactable();
                    node.blocksRaycasts = node.blocksRaycasts && g->BlocksRaycasts();
                }
            }
            // One counter serves the whole recursion, so a first child gets 1, its own child 2 and
            // the next sibling 3; the canvas itself keeps 0.
            node.depth = ++depth;
            if (visit(object, node)) {
                Children(*child, node);
            }
        }
    }
};
}  // namespace

void Canvas::Walk(const std::function<bool(GameObject&, const UiNode&)>& visit) const {
    UiNode root;
    root.canvasScale = ScaleFactor();
    root.rect = LayoutRect();
    root.space = UiSpace{Vector2(root.canvasScale), Vector2(0.0f)};
    // Walker reads the groups of descendants only, so the state at the canvas object itself has to
    // enter here.
    root.alpha = UIGroup::AlphaAt(GetGameObject());
    root.interactable = UIGroup::InteractableAt(GetGameObject());
    Walker walker{visit};
    if (visit(GetGameObject(), root)) {
        walker.Children(GetTransform(), root);
    }
}

void Canvas::OnEnable() {
    UiRenderSystem::Ensure(GetScene())->Add(this);
}

void Canvas::OnDisable() {
    // Looked up, not ensured, so that disabling a canvas does not create a system just to leave
    // it.
    if (auto* system = GetScene().GetSystem<UiRenderSystem>()) {
        system->Remove(this);
    }
}

}  // namespace platform
