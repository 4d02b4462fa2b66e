/*
 * Switches the enabled flag of one UI image, through two methods that are also described by name
 * for bindings.
 */
#include "services/analytics/LevelComplete.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"

namespace Plovex::HyperCasual {

void LevelComplete::Describe(platform::Fields<LevelComplete>& f) {
    f.Field("image", &LevelComplete::image);
}

void LevelComplete::DescribeMethods(platform::Methods<LevelComplete>& m) {
    m.Method("Show", &LevelComplete::Show).Method("Hide", &LevelComplete::Hide);
}

void LevelComplete::Show() {
    // With no image to reach, the call does nothing. The image's game object keeps its own active
    // state.
    if (platform::Image* shown = image.Get()) {
        shown->SetEnabled(true);
    }
}

void LevelComplete::Hide() {
    if (platform::Image* shown = image.Get()) {
        shown->SetEnabled(false);
    }
}

}  // namespace Plovex::HyperCasual
