/*
 * Combines the settings of nested groups by walking from an object up through its parents on every
 * call, with nothing cached, so changes and reparenting show at the next query.
 */
#include "platform/ui/UIGroup.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/GameObject.h"

namespace platform {

void UIGroup::Describe(Fields<UIGroup>& f) {
    f.Field("_alpha", &UIGroup::alpha_)
        .Field("_interactable", &UIGroup::interactable_)
        .Field("_blocksRaycasts", &UIGroup::blocksRaycasts_);
}

void UIGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float UIGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const UIGroup* g : o->GetComponents<UIGroup>()) {
            if (g->Enabled()) {
                // Clamped again because Describe binds alpha_ directly, bypassing SetAlpha. Two
                // nested groups at 0.5 give 0.25.
                alpha *= std::clamp(g->alpha_, 0.0f, 1.0f);
            }
        }
    }
    return alpha;
}

bool UIGroup::InteractableAt(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->ParentObject()) {
        for (const UIGroup* g : o->GetComponents<UIGroup>()) {
            if (g->Enabled() && !g->interactable_) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform
