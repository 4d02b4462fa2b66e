#pragma once
#include <functional>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

class Graphic;

// What a walk over a canvas knows about one object: its rect and screen map, and what the UI
// groups above it (itself included) say.
struct UiNode {
    Rect rect;
    UiSpace space;
    // Pixels per canvas unit from the screen alone, without element scales.
    float canvasScale = 1.0f;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Walk order: later objects draw over earlier ones.
    int depth = 0;
};

// The root of a screen-space UI drawn over the 3D scene. Children lay out against a reference
// resolution (1080 x 1920 portrait) scaled to the screen: matchWidthOrHeight 0 follows the
// width, 1 the height, values between blend the two on a log scale, so a 540 x 960 screen shows
// the same layout at half size. With `_expand` the scale is instead the smaller of the two
// ratios, so the whole reference rectangle always fits: a narrow phone gets a taller canvas, a
// tablet or a landscape window a wider one. Children lay out below the top's safe area: the
// inset the platform reports for the display, or else `_safeAreaTop` in canvas units (room for
// a phone's notch). Canvases draw in ascending sorting order.
class Canvas final : public Component {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    const Vector2& ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& resolution) { referenceResolution_ = resolution; }
    float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    static float ScaleFor(const Vector2& reference, float match, int screenWidth, int screenHeight);
    static float ExpandScaleFor(const Vector2& reference, int screenWidth, int screenHeight);
    bool Expand() const { return expand_; }
    void SetExpand(bool expand) { expand_ = expand; }
    // The canvas in its own units: the whole screen divided by the scale factor.
    Rect CanvasRect() const;
    // The top strip children keep clear of, in canvas units.
    float TopInset() const;
    float DesignedTopInset() const { return safeAreaTop_; }
    void SetDesignedTopInset(float units) { safeAreaTop_ = units < 0.0f ? 0.0f : units; }
    // What children lay out against: the canvas without its top inset.
    Rect LayoutRect() const;
    // True when no canvas sits above this one; nested canvases are part of their root's layout.
    bool IsRootCanvas() const;

    // Visits every active object below the canvas depth first, parents before children; a
    // visitor that returns false skips that object's children.
    void Walk(const std::function<bool(GameObject&, const UiNode&)>& visit) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Canvas>& f);

  private:
    Vector2 referenceResolution_{kReferenceWidth, kReferenceHeight};
    float matchWidthOrHeight_ = 0.5f;
    bool expand_ = false;
    float safeAreaTop_ = 0.0f;
    int sortingOrder_ = 0;
};

}  // namespace platform
