/*
 * Turns a view-projection matrix into six unit planes facing inward and drops the instances whose
 * bounding sphere lies wholly behind one of them; a sphere that merely touches the volume is kept.
 */
#include "platform/render/Culling.h"

#include <algorithm>

#include "platform/render/Mesh.h"

namespace platform {

ClipVolume::ClipVolume(const Matrix4x4& viewProjection) {
    const auto row = [&](int i) {
        return Vector4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                       viewProjection[3][i]);
    };
    const Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
    const Vector4 planes[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(Vector3(planes[i]));
        // Unit normals make the plane equation a true distance that can be compared with a radius.
        // A row without a normal becomes 0, 0, 0, 1, whose distance of 1 excludes nothing.
        planes_[i] = length > 0.0f ? planes[i] / length : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool ClipVolume::Excludes(const Bounds& local, const Matrix4x4& model) const {
    const Vector3 centre = Vector3(model * Vector4(local.center, 1.0f));
    // The longest model axis keeps the sphere large enough under uneven scale: scales 1, 3, 1 and
    // extents of length 2 give 6.
    const float stretch = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                    glm::length(Vector3(model[2]))});
    const float radius = glm::length(local.Extents()) * stretch;
    for (const Vector4& plane : planes_) {
        if (glm::dot(Vector3(plane), centre) + plane.w < -radius) {
            return true;
        }
    }
    return false;
}

void KeepVisible(const DrawBatch& batch, const ClipVolume& volume, std::vector<InstanceData>& out) {
    out.clear();
    const Bounds& local = batch.mesh->GetBounds();
    for (const InstanceData& instance : batch.instances) {
        if (!volume.Excludes(local, instance.model)) {
            out.push_back(instance);
        }
    }
}

}  // namespace platform
