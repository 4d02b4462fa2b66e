/*
 * Three unrelated UI components: one prints a slider's value into a text, one swaps a button's
 * picture, and one pins an element to a relative point of the screen. The first and last poll,
 * every fixed step and every frame, so they need no change events. The button's picture changes
 * only when SetEnabled is called.
 */
#include "toolkit/effects/UIHelpers.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenPlacement.h"

namespace Utilities {

void SliderValueVisibility::Describe(platform::Fields<SliderValueVisibility>& f) {
    f.Field("_slider", &SliderValueVisibility::_slider)
        .Field("_text", &SliderValueVisibility::_text);
}

float SliderValueVisibility::SliderValue() const {
    const platform::Slider* slider = _slider.Get();
    return slider != nullptr ? slider->Value() : 0.0f;
}

void SliderValueVisibility::FixedUpdate() {
    platform::Text* text = _text.Get();
    // The slider is tested here as well, because SliderValue returns 0 without one and the text
    // would then show a false reading.
    if (text != nullptr && _slider.Get() != nullptr) {
        text->SetText(platform::FloatToString(SliderValue()));
    }
}

void UIToggleButton::Describe(platform::Fields<UIToggleButton>& f) {
    f.Field("_button", &UIToggleButton::_button)
        .Field("_onTexture", &UIToggleButton::_onTexture)
        .Field("_offTexture", &UIToggleButton::_offTexture);
}

void UIToggleButton::SetEnabled(bool enabled) {
    const platform::Button* button = _button.Get();
    // The image must sit on the button's own object. A missing button and a missing image both end
    // in the same warning.
    platform::Image* image =
        button != nullptr ? button->GetGameObject().GetComponent<platform::Image>() : nullptr;
    if (image == nullptr) {
        platform::Log::Warning("[UIToggleButton.SetEnabled] {0} has no button image to switch",
                               Name());
        return;
    }
    // Only the picture changes; the chosen state is not stored, and the button itself is not
    // switched.
    image->SetTexturePath(enabled ? _onTexture : _offTexture);
}

void UIRelativeTransform::Describe(platform::Fields<UIRelativeTransform>& f) {
    f.Field("_rectTransform", &UIRelativeTransform::_rectTransform)
        .Field("_posLeftPercentage", &UIRelativeTransform::_posLeftPercentage)
        .Field("_posTopPercentage", &UIRelativeTransform::_posTopPercentage);
}

void UIRelativeTransform::Start() {
    Place();
}

// Repeated every frame so that the element follows a change of screen size.
void UIRelativeTransform::Update() {
    Place();
}

void UIRelativeTransform::Place() {
    if (platform::RectTransform* element = _rectTransform.Get()) {
        // The values are fractions, not percents: 0.5 and 0.25 on a 1920 by 1080 screen give the
        // point (960, 270).
        const platform::Vector2 point{
            _posLeftPercentage * static_cast<float>(platform::Screen::Width()),
            _posTopPercentage * static_cast<float>(platform::Screen::Height())};
        platform::PlacePivotAtScreenPoint(*element, point);
    }
}

}  // namespace Utilities
