/*
 * Enters the UI component types into the shared registry under fixed names. This has to run before
 * data that uses those names is loaded.
 */
#include "platform/ui/RegisterUi.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGroup.h"

namespace platform {

void RegisterUiComponents() {
    auto& registry = ComponentRegistry::Instance();
    // The strings are the names data refers to, so changing one breaks existing data.
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Text>("Text");
    // Graphic has no entry because its pure virtual Populate makes it abstract.
    registry.Register<Image>("Image");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<UIGroup>("UIGroup");
    registry.Register<EventSystem>("EventSystem");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
}

}  // namespace platform
