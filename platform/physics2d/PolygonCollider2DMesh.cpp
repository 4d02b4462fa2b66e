// The flat mesh of a polygon collider's area, for mesh colliders and renderers.
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Plane2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/Tessellation.h"

namespace platform {

using plane2d::AngleZ;
using plane2d::Map;

// Maps a copy of the paths through one matrix, triangulates them and wraps the result in a new
// mesh. Without a body, the collider's own transform supplies the position and angle. If the
// outline is rejected, the mesh still comes back, only empty.
std::shared_ptr<Mesh> PolygonCollider2D::CreateMesh(bool useBodyPosition, bool useBodyRotation) {
    const Transform& t = GetTransform();
    Matrix4x4 m(1.0f);
    Rigidbody2D* body = FindBody();
    const Transform& bodyTransform = body != nullptr ? body->GetTransform() : t;
    const Vector3 bodyPosition = bodyTransform.Position();
    const float bodyAngle = AngleZ(bodyTransform.Rotation());
    if (useBodyPosition) {
        m = glm::translate(m, Vector3(bodyPosition.x, bodyPosition.y, 0.0f));
    }
    if (useBodyRotation) {
        m = m * glm::mat4_cast(Quat::AngleAxis(glm::degrees(bodyAngle), Vec3::Forward));
    }
    // The collider's placement in its body, with the scale of the whole chain.
    Matrix4x4 inBody = glm::scale(Matrix4x4(1.0f), t.LossyScale());
    if (body != nullptr) {
        // The body's inverse matrix also divides out its scale, so that is multiplied back in. For
        // an unrotated body at (5, 0) with scale 2 and a collider at local (1, 0), the collider's
        // origin goes from (7, 0) to (1, 0) to (2, 0).
        inBody = glm::scale(Matrix4x4(1.0f), bodyTransform.LossyScale()) *
                 bodyTransform.WorldToLocalMatrix() * t.LocalToWorldMatrix();
    }
    // Applied right to left: offset, placement in the body, then the optional turn and move.
    m = m * inBody * glm::translate(Matrix4x4(1.0f), Vector3(offset_, 0.0f));
    std::vector<std::vector<Vector2>> mapped = paths_;
    for (auto& path : mapped) {
        for (Vector2& p : path) {
            p = Map(m, p);
        }
    }
    Triangulation result = TriangulatePaths(mapped);
    std::string problems;
    for (const std::string& p : result.problems) {
        problems += problems.empty() ? p : "; " + p;
    }
    // Unchanged problems warn once over repeated calls; a run without problems resets the text, so
    // a later recurrence warns again.
    if (problems != lastProblems_) {
        lastProblems_ = problems;
        if (!problems.empty()) {
            Log::Warning(Format("[PolygonCollider2D.CreateMesh] {0}: {1}", Name(), problems));
        }
    }
    std::vector<Vector3> vertices;
    vertices.reserve(result.vertices.size());
    for (const Vector2& v : result.vertices) {
        vertices.emplace_back(v.x, v.y, 0.0f);
    }
    auto mesh = std::make_shared<Mesh>(Name());
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(result.triangles));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace platform
