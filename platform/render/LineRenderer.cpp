/*
 * Turns a list of points into a flat ribbon mesh that depends on the camera. The setters just
 * store state; geometry is made when PrepareForCamera picks a view position or direction and
 * Rebuild writes the result into the one Mesh created in the constructor. That mesh therefore
 * holds the ribbon for the camera prepared last. NeedsBlending reads the colours stored in it, so
 * its answer follows a colour change only after the next PrepareForCamera.
 */
#include "platform/render/LineRenderer.h"

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform {

namespace {
// Built on first use and shared by the lines that had no material of their own, so changing it in
// place changes them together.
std::shared_ptr<Material> DefaultLineMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Material>("Line", "Unlit");
        m->SetColor(ShaderProperty::BaseColor(), Color::White);
        m->SetColor(ShaderProperty::SideColor(), Color::White);
        return m;
    }();
    return material;
}
}  // namespace

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>("Line")) {
    SetCastShadows(false);
}

void LineRenderer::Awake() {
    if (SharedMaterials().empty()) {
        SetSharedMaterial(DefaultLineMaterial());
    }
}

void LineRenderer::SetPositionCount(int count) {
    // Checked before the cast: -1 turned into size_t would ask for an enormous vector.
    if (count < 0) {
        Log::Error(Format("[LineRenderer.SetPositionCount] {0}: {1} is negative", Name(), count));
        return;
    }
    positions_.resize(static_cast<size_t>(count), Vector3{0.0f});
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error(Format("[LineRenderer.SetPosition] {0}: index {1} is outside 0..{2}", Name(),
                          index, PositionCount() - 1));
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Log::Error(Format("[LineRenderer.GetPosition] {0}: index {1} is outside 0..{2}", Name(),
                          index, PositionCount() - 1));
        return Vector3{0.0f};
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vector3> positions) {
    positions_ = std::move(positions);
}

void LineRenderer::SetUseWorldSpace(bool world) {
    useWorldSpace_ = world;
}
void LineRenderer::SetLoop(bool loop) {
    loop_ = loop;
}
void LineRenderer::SetAlignment(LineAlignment alignment) {
    alignment_ = alignment;
}
void LineRenderer::SetWidth(float start, float end) {
    startWidth_ = std::max(start, 0.0f);
    endWidth_ = std::max(end, 0.0f);
}
void LineRenderer::SetWidthCurve(AnimationCurve curve) {
    widthCurve_ = std::move(curve);
}
void LineRenderer::SetColors(const Color& start, const Color& end) {
    startColor_ = start;
    endColor_ = end;
}
void LineRenderer::SetColorGradient(Gradient gradient) {
    colorGradient_ = std::move(gradient);
}

float LineRenderer::WidthAt(float t) const {
    // Widths 0.2 and 0.4 at t = 0.5 give 0.3; a curve value of 0.5 there scales that to 0.15.
    const float width = startWidth_ + (endWidth_ - startWidth_) * t;
    return widthCurve_.Length() > 0 ? width * widthCurve_.Evaluate(t) : width;
}

Color LineRenderer::ColorAt(float t) const {
    // One kind of key is enough for the gradient to take over; the start and end colours are then
    // ignored, not mixed in.
    if (!colorGradient_.ColorKeys().empty() || !colorGradient_.AlphaKeys().empty()) {
        return colorGradient_.Evaluate(t);
    }
    return Color::LerpUnclamped(startColor_, endColor_, t);
}

bool LineRenderer::NeedsBlending() const {
    for (const Color& c : mesh_->Colors()) {
        if (c.a < 0.999f) {
            return true;
        }
    }
    return false;
}

void LineRenderer::PrepareForCamera(const Camera& camera) {
    if (alignment_ == LineAlignment::View) {
        Rebuild(camera.GetTransform().Position(), true);
    } else {
        Rebuild(GetTransform().Forward(), false);
    }
}

void LineRenderer::Rebuild(const Vector3& view, bool towardsPoint) {
    std::vector<Vector3> points;
    points.reserve(positions_.size() + 1);
    for (const Vector3& p : positions_) {
        // DrawMatrix is the identity, so vertices must already be in world space; local points are
        // converted here.
        points.push_back(useWorldSpace_ ? p : GetTransform().TransformPoint(p));
    }
    // Closing repeats the first point: 3 points become 4 rows and 3 segments. With 2 points it
    // would just run back over the same segment.
    if (loop_ && points.size() > 2) {
        points.push_back(points.front());
    }
    const size_t n = points.size();
    if (n < 2) {
        mesh_->Clear();
        return;
    }
    // Fractions along the line by length, so width and colour do not bunch at dense points.
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) {
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float total = along.back();
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    for (size_t i = 0; i < n; ++i) {
        // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1. If the points coincide the length is 0,
        // so t falls back to the index; n is at least 2 here, so n - 1 is not zero.
        const float t = total > 0.0f ? along[i] / total : static_cast<float>(i) / (n - 1);
        // Inner points take the direction between both neighbours, which gives the two segments
        // meeting there a common edge; the ends use their one neighbour.
        const Vector3 previous = points[i > 0 ? i - 1 : i];
        const Vector3 next = points[i + 1 < n ? i + 1 : i];
        Vector3 tangent = next - previous;
        // Neighbours can coincide, and normalising a zero vector would give NaN vertices; the
        // later length checks guard the same way.
        if (glm::length(tangent) < 1e-6f) {
            tangent = Vec3::Right;
        }
        tangent = glm::normalize(tangent);
        Vector3 facing = towardsPoint ? view - points[i] : -view;
        if (glm::length(facing) < 1e-6f) {
            facing = Vec3::Back;
        }
        facing = glm::normalize(facing);
        Vector3 side = glm::cross(tangent, facing);
        // Both inputs are unit vectors, so a near-zero product means the line runs straight along
        // the facing direction. Up then gives a substitute side, unless the line is vertical too.
        if (glm::length(side) < 1e-6f) {
            side = glm::cross(tangent, Vec3::Up);
            if (glm::length(side) < 1e-6f) {
                side = Vec3::Right;
            }
        }
        side = glm::normalize(side) * (WidthAt(t) * 0.5f);
        vertices.push_back(points[i] - side);
        vertices.push_back(points[i] + side);
        normals.push_back(facing);
        normals.push_back(facing);
        uvs.push_back({t, 0.0f});
        uvs.push_back({t, 1.0f});
        const Color color = ColorAt(t);
        colors.push_back(color);
        colors.push_back(color);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, so segment 1 joins 2 and 3 to 4 and 5.
            const auto a = static_cast<std::uint32_t>(i * 2);
            // Both windings, so the ribbon shows from either side.
            triangles.insert(triangles.end(),
                             {a, a + 1, a + 3, a, a + 3, a + 2, a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    // Vertices go first because the other setters check their lengths and indices against the
    // stored vertex count.
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetUvs(std::move(uvs));
    mesh_->SetColors(std::move(colors));
    mesh_->SetTriangles(std::move(triangles));
}

void LineRenderer::Describe(Fields<LineRenderer>& f) {
    f.Inherit<Renderer>()
        .Field("_positions", &LineRenderer::positions_)
        .Field("_useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("_loop", &LineRenderer::loop_)
        .Field("_alignment", &LineRenderer::alignment_)
        .Field("_startWidth", &LineRenderer::startWidth_)
        .Field("_endWidth", &LineRenderer::endWidth_)
        .Field("_widthCurve", &LineRenderer::widthCurve_)
        .Field("_startColor", &LineRenderer::startColor_)
        .Field("_endColor", &LineRenderer::endColor_)
        .Field("_colorGradient", &LineRenderer::colorGradient_);
}

}  // namespace platform
