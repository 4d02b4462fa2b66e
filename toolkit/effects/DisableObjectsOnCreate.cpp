/*
 * Switches off a list of objects from Awake, skipping references that yield no object; nothing
 * here switches them back on.
 */
#include "toolkit/effects/DisableObjectsOnCreate.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"

namespace Utilities {

void DisableObjectsOnCreate::Describe(platform::Fields<DisableObjectsOnCreate>& f) {
    f.Field("_objects", &DisableObjectsOnCreate::_objects);
}

void DisableObjectsOnCreate::Awake() {
    for (const auto& object : _objects) {
        if (platform::GameObject* o = object.Get()) {
            o->SetActive(false);
        }
    }
}

}  // namespace Utilities
