/*
 * Finds which objects of a root canvas lie under a screen point. It follows the canvas walk and
 * uses the rect and space computed for each node, so hits match the layout, and appends to the
 * caller's results without clearing them.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

int GraphicRaycaster::SortOrderPriority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    // The base of 1048576 is added to the sorting order, so canvases still rank among themselves.
    return kScreenSpacePriority + (canvas != nullptr ? canvas->SortingOrder() : 0);
}

void GraphicRaycaster::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    // Nested canvases are walked by their root's raycaster.
    if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
        return;
    }
    canvas->Walk([&](GameObject& object, const UiNode& node) {
        if (!node.blocksRaycasts) {
            return false;
        }
        for (const Graphic* g : object.GetComponents<Graphic>()) {
            if (g->IsActiveAndEnabled() && g->RaycastTarget() && g->HitTest(screenPoint, node)) {
                RaycastResult hit;
                hit.gameObject = &object;
                hit.depth = node.depth;
                // Holds screen pixels with z = 0, not a point in the scene.
                hit.worldPosition = Vector3(screenPoint, 0.0f);
                results.push_back(hit);
                // One hit per object is enough, even when several of its graphics contain the
                // point.
                break;
            }
        }
        return true;
    });
}

}  // namespace platform
