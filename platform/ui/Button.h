#pragma once
#include "platform/assets/CallList.h"
#include "platform/core/Event.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

// A tap target: raises OnClick, then the calls of its `_onClick` data, when a press that began
// on it is released over it. Its target graphic (by default the graphic on its own object) is
// tinted by the normal, pressed or disabled colour. Disabled by its own flag or by a
// non-interactable UI group above it.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  public:
    Event<>& OnClick() { return onClick_; }
    const CallList<>& OnClickCalls() const { return onClickCalls_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Its own flag and every UI group above it allow it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    const Color& NormalColor() const { return normalColor_; }
    const Color& PressedColor() const { return pressedColor_; }
    const Color& DisabledColor() const { return disabledColor_; }
    void SetColors(const Color& normal, const Color& pressed, const Color& disabled);

    // A click as if tapped, when interactable.
    void Click();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

    void Start() override { ApplyTint(); }
    void LateUpdate() override { ApplyTint(); }
    void OnDisable() override;

    static void Describe(Fields<Button>& f);

  private:
    void ApplyTint();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Color normalColor_ = Color::White;
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed_ = false;
    Event<> onClick_;
    CallList<> onClickCalls_;
};

}  // namespace platform
