#pragma once
// What a view's clip volume leaves out. A copy whose bounds lie wholly outside it draws nothing,
// yet a software rasteriser shades all its vertices on one thread before clipping drops them;
// leaving such copies out of the draw costs a sphere test each.
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/render/RenderBackend.h"

namespace platform {

class ClipVolume {
  public:
    // The volume a view-projection matrix maps to the clip cube (depth from -1 to 1).
    explicit ClipVolume(const Matrix4x4& viewProjection);

    // True when the mesh bounds, placed by `model`, are surely outside: their bounding sphere
    // lies wholly beyond one of the six planes.
    bool Excludes(const Bounds& local, const Matrix4x4& model) const;

  private:
    Vector4 planes_[6];  // inward normals of unit length, and offsets
};

// The batch's instances that may show in the volume, in their order, into `out` (cleared first).
void KeepVisible(const DrawBatch& batch, const ClipVolume& volume, std::vector<InstanceData>& out);

}  // namespace platform
