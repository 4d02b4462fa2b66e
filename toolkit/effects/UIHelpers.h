#pragma once
// Small UI components for scenes: a label that shows a slider's value, a button whose picture
// says on or off, and an element kept at a fixed fraction of the screen.
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Utilities {

// Every fixed step, the label shows the slider's value as a float's shortest text.
class SliderValueVisibility final : public platform::Component {
  public:
    float SliderValue() const;
    void FixedUpdate() override;
    static void Describe(platform::Fields<SliderValueVisibility>& f);

  private:
    platform::Ref<platform::Slider> _slider;
    platform::Ref<platform::Text> _text;
};

// The button's image shows the on picture or the off one (PNG asset paths).
class UIToggleButton final : public platform::Component {
  public:
    void SetEnabled(bool enabled);
    static void Describe(platform::Fields<UIToggleButton>& f);

  private:
    platform::Ref<platform::Button> _button;
    std::string _onTexture;
    std::string _offTexture;
};

// On its first frame and every frame after, puts the element's pivot at the given fractions of
// the screen's width and height (from the bottom left).
class UIRelativeTransform final : public platform::Component {
  public:
    void Start() override;
    void Update() override;
    static void Describe(platform::Fields<UIRelativeTransform>& f);

  private:
    void Place();

    platform::Ref<platform::RectTransform> _rectTransform;
    float _posLeftPercentage = 0.5f;
    float _posTopPercentage = 0.5f;
};

}  // namespace Utilities
