#pragma once

namespace platform {

// Makes every UI component nameable from data: Canvas, RectTransform, Text, Image, Button,
// Slider, UIGroup, EventSystem, GraphicRaycaster.
void RegisterUiComponents();

}  // namespace platform
