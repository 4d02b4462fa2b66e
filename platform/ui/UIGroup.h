#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Settings for a whole branch of the UI: its alpha multiplies every graphic below it (and
// nested groups multiply), a non-interactable group disables the buttons and sliders below it,
// and without blocksRaycasts nothing below it is hit by the graphic raycaster.
class UIGroup final : public Component {
  public:
    float Alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // The product of the enabled groups on this object and above it.
    static float AlphaAt(const GameObject& object);
    // False when any enabled group on this object or above it is not interactable.
    static bool InteractableAt(const GameObject& object);

    static void Describe(Fields<UIGroup>& f);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace platform
