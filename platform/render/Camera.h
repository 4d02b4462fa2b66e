#pragma once
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform {

class RenderTexture;

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Looks along its transform's +z with +y up (left-handed, like the rest of the engine) and
// draws into the whole screen. Cameras render in ascending depth order.
class Camera final : public Component {
  public:
    // The enabled camera tagged "MainCamera" in the active scene, or else its first enabled
    // camera; null when there is none.
    static Camera* Main();

    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return near_; }
    float FarClipPlane() const { return far_; }
    // Refused with an error unless 0 < near < far.
    void SetClipPlanes(float nearPlane, float farPlane);
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Draws into this texture (at its size, without the pipeline's scale) instead of the window.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
        targetTexture_ = std::move(texture);
    }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to view space (camera at the origin looking along +z); scale is ignored.
    Matrix4x4 WorldToCameraMatrix() const;
    // View space to clip space with depth in [-1, 1], for the given width / height.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    Matrix4x4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

    // x, y in pixels from the bottom left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y in [0, 1] over the view; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The inverse: a screen point with its distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the near plane through a screen point.
    void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

    void OnEnable() override;
    void OnDisable() override;

    // "_fieldOfView", "_nearClipPlane", "_farClipPlane", "_orthographic", "_orthographicSize",
    // "_backgroundColor", "_clearFlags" (0 colour, 1 depth, 2 nothing), "_depth".
    static void Describe(Fields<Camera>& f);

  private:
    friend class RenderSystem;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture_;
};

enum class LightShadows { None = 0, Hard = 1 };

// The scene's sun: lights along its transform's +z. Only the first enabled light is used.
class Light final : public Component {
  public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows shadows) { shadows_ = shadows; }
    // 0 = no darkening in shadow, 1 = only ambient light in shadow.
    float ShadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float strength);
    // The direction the light travels, in world space.
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

    // "_color", "_intensity", "_shadows" (0 none, 1 hard), "_shadowStrength".
    static void Describe(Fields<Light>& f);

  private:
    Color color_ = Color::White;
    float intensity_ = 1.0f;
    LightShadows shadows_ = LightShadows::Hard;
    float shadowStrength_ = 0.6f;
};

}  // namespace platform
