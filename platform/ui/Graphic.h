#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class RectTransform;

// Something the UI draws inside its rect: images and texts. Its colour is multiplied by a tint
// (buttons show their states through it) and by the alpha of the UI groups above it.
class Graphic : public Component {
  public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // Colour times tint with the groups' alpha folded in.
    Color DrawColor(float groupAlpha) const;
    RectTransform* GetRectTransform() const;
    // The rect on the screen in pixels, with every scale applied.
    Rect ScreenRect() const;

    // Adds this graphic's quads for the node the canvas walk computed.
    virtual void Populate(UiDrawList& list, const UiNode& node) const = 0;
    // True when a screen point lands on the graphic; the default takes the whole rect.
    virtual bool HitTest(const Vector2& screenPoint, const UiNode& node) const;

    static void Describe(Fields<Graphic>& f);

  protected:
    Color color_ = Color::White;
    Color tint_ = Color::White;
    bool raycastTarget_ = true;
};

}  // namespace platform
