/*
 * Gives a batch one depth key, the farthest reach of its instances along the camera's forward
 * direction, and reorders the batch pointers by it.
 */
#include "platform/render/DrawOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/render/Mesh.h"

namespace platform {

float FarthestReach(const DrawBatch& batch, const ViewData& view) {
    const Bounds& local = batch.mesh->GetBounds();
    const Vector3 extents = local.Extents();
    const Vector3 forward = view.cameraForward;
    float farthest = -std::numeric_limits<float>::infinity();
    for (const InstanceData& instance : batch.instances) {
        const Matrix4x4& m = instance.model;
        const Vector3 centre = Vector3(m * Vector4(local.center, 1.0f));
        // The box's half-depth along forward: each of its axes' share.
        float half = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            // The absolute value makes an axis count the same whichever way it points: a z scale
            // of 2 with extent 3, seen along z, adds 6.
            half += std::abs(glm::dot(forward, Vector3(m[axis]))) * extents[axis];
        }
        farthest = std::max(farthest, glm::dot(forward, centre - view.cameraPosition) + half);
    }
    return farthest;
}

void SortNearestFirst(std::vector<const DrawBatch*>& batches, const ViewData& view) {
    std::vector<std::pair<float, const DrawBatch*>> keyed;
    keyed.reserve(batches.size());
    for (const DrawBatch* batch : batches) {
        // Keys are computed once here, as the sort compares a batch many times. A batch without a
        // mesh gets 0; one without instances gets minus infinity and so comes first.
        keyed.emplace_back(batch->mesh ? FarthestReach(*batch, view) : 0.0f, batch);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        batches[i] = keyed[i].second;
    }
}

}  // namespace platform
