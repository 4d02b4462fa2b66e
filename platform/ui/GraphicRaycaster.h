#pragma once
#include "platform/ui/EventSystem.h"

namespace platform {

// Hits the graphics of the canvas on its object whose raycastTarget is on, topmost first.
// Screen-space canvases lie over the world, so they rank above world raycasters.
class GraphicRaycaster final : public BaseRaycaster {
  public:
    static constexpr int kScreenSpacePriority = 1 << 20;

    using BaseRaycaster::Raycast;
    Camera* EventCamera() const override { return nullptr; }
    void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& results) override;
    int SortOrderPriority() const override;
};

}  // namespace platform
