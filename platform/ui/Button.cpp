/*
 * Keeps a button's tint in step with its state and turns pointer clicks into click calls. The
 * pointer handlers and setters change the state and then call ApplyTint, which works out the
 * colour afresh; LateUpdate repeats that, so a change in a UI group above shows without any notice
 * to the button. Taps and calls from code both go through Click, which checks that the button may
 * act.
 */
#include "platform/ui/Button.h"

#include "platform/assets/CallListCodec.h"
#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/ui/UIGroup.h"

namespace platform {

void Button::Describe(Fields<Button>& f) {
    f.Field("_interactable", &Button::interactable_)
        .Field("_targetGraphic", &Button::targetGraphic_)
        .Field("_normalColor", &Button::normalColor_)
        .Field("_pressedColor", &Button::pressedColor_)
        .Field("_disabledColor", &Button::disabledColor_)
        .Field("_onClick", &Button::onClickCalls_);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        // Otherwise a button made interactable again would still show the old press.
        pressed_ = false;
    }
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable_ && UIGroup::InteractableAt(GetGameObject());
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) {
        return g;
    }
    // A graphic that was assigned but no longer resolves gives nullptr; only a reference never set
    // falls back to the button's own object.
    return targetGraphic_.WasSet() ? nullptr : GetComponent<Graphic>();
}

void Button::SetColors(const Color& normal, const Color& pressed, const Color& disabled) {
    normalColor_ = normal;
    pressedColor_ = pressed;
    disabledColor_ = disabled;
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic()) {
        // Disabled comes before pressed, as a group can turn the button off in the middle of a
        // press.
        g->SetTint(!IsInteractable() ? disabledColor_ : pressed_ ? pressedColor_ : normalColor_);
    }
}

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick_.Raise();
        onClickCalls_.Raise();
    }
}

void Button::OnPointerDown(PointerEventData& /*data*/) {
    pressed_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& /*data*/) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
    Click();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

}  // namespace platform
