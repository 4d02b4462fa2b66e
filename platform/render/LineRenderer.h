#pragma once
#include <memory>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class LineAlignment { View = 0, TransformZ = 1 };

// A polyline drawn as a flat ribbon through its points: facing the camera (View) or lying
// across the transform's z axis (TransformZ). Width runs from the start width to the end width
// (times the width curve over 0..1 when it has keys); colour from the start colour to the end
// colour, or along the colour gradient when it has keys. Points are in world space unless
// UseWorldSpace is off, when they follow the transform. Without a material it uses a shared
// white unlit one.
class LineRenderer final : public Renderer {
  public:
    LineRenderer();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; fewer points drop the last ones.
    void SetPositionCount(int count);
    // Out-of-range indices are errors and change nothing / read zero.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions);
    const std::vector<Vector3>& Positions() const { return positions_; }

    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    LineAlignment Alignment() const { return alignment_; }
    void SetAlignment(LineAlignment alignment);
    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetWidth(float start, float end);
    void SetWidthCurve(AnimationCurve curve);
    const Color& StartColor() const { return startColor_; }
    const Color& EndColor() const { return endColor_; }
    void SetColors(const Color& start, const Color& end);
    void SetColorGradient(Gradient gradient);

    // The width and colour at a fraction 0..1 along the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    std::shared_ptr<Mesh> DrawnMesh() const override { return mesh_; }
    void PrepareForCamera(const Camera& camera) override;
    Matrix4x4 DrawMatrix() const override { return Matrix4x4{1.0f}; }
    bool NeedsBlending() const override;

    void Awake() override;
    // "_positions", "_useWorldSpace", "_loop", "_alignment" (0 view, 1 transform z),
    // "_startWidth", "_endWidth", "_widthCurve", "_startColor", "_endColor", "_colorGradient",
    // plus the renderer's "_materials" and "_castShadows".
    static void Describe(Fields<LineRenderer>& f);

  private:
    void Rebuild(const Vector3& viewPoint, bool towardsPoint);

    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    LineAlignment alignment_ = LineAlignment::View;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    AnimationCurve widthCurve_;
    Color startColor_ = Color::White;
    Color endColor_ = Color::White;
    Gradient colorGradient_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace platform
