/*
 * Hands one material list to each glyph renderer that resolves, and shuts out colouring by flags.
 */
#include "game/numbers/PlayerNumberSetter.h"

#include "platform/assets/Fields.h"

void PlayerNumberSetter::Describe(platform::Fields<PlayerNumberSetter>& f) {
    f.Inherit<NumberSetter>();
}

void PlayerNumberSetter::UpdateColorData(const std::vector<platform::MaterialRef>& materials) {
    for (const auto& ref : MeshRenderers()) {
        if (platform::MeshRenderer* renderer = ref.Get()) {
            renderer->SetSharedMaterials(materials);
        }
    }
}

// Left empty so that a flag change can't replace the list given to UpdateColorData.
void PlayerNumberSetter::SetColor(bool /*isdanger*/, bool /*isSpecial*/) {}
