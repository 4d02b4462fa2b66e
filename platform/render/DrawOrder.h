#pragma once
// The order a view draws its opaque batches in. Drawn nearest first, what stands on a wide
// ground (or in front of anything) fills its pixels before the ground does, and the depth test
// then spares the ground's shading there; on a software rasteriser that is most of a frame.
#include <vector>

#include "platform/render/RenderBackend.h"

namespace platform {

// How far along the view's forward direction the batch reaches: the far side of the bounds of
// its farthest instance, from the camera.
float FarthestReach(const DrawBatch& batch, const ViewData& view);

// Sorts by FarthestReach, least first; batches that reach equally far keep their given order.
void SortNearestFirst(std::vector<const DrawBatch*>& batches, const ViewData& view);

}  // namespace platform
