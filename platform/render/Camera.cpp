/*
 * Gives cameras and lights their checks, their place in the scene's RenderSystem, and the camera's
 * conversions between world, viewport and screen. Setters refuse bad values, while OnEnable
 * repairs those that came from data before it registers the component. The conversions build on
 * one another: the view and projection matrices give viewport points, those scale to pixels, and
 * ScreenToWorldPoint runs the same matrices backwards for ScreenPointToRay.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace platform {

// Looks the system up without adding one, so asking for the main camera leaves the scene
// unchanged.
Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    if (scene == nullptr) {
        return nullptr;
    }
    const RenderSystem* system = scene->GetSystem<RenderSystem>();
    return system != nullptr ? system->MainCamera() : nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails every comparison, is refused as well;
    // the other checks here do the same.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Log::Error(
            Format("[Camera.SetFieldOfView] {0} degrees is outside (0, 180); ignored", degrees));
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(nearPlane > 0.0f && farPlane > nearPlane)) {
        Log::Error(
            Format("[Camera.SetClipPlanes] near {0} and far {1} need 0 < near < far; ignored",
                   nearPlane, farPlane));
        return;
    }
    near_ = nearPlane;
    far_ = farPlane;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0.0f)) {
        Log::Error(Format("[Camera.SetOrthographicSize] {0} is not positive; ignored", size));
        return;
    }
    orthographicSize_ = size;
}

int Camera::PixelWidth() const {
    return targetTexture_ ? targetTexture_->Width() : Screen::Width();
}

int Camera::PixelHeight() const {
    return targetTexture_ ? targetTexture_->Height() : Screen::Height();
}

// Both sides become floats before the division; in whole numbers 1920 / 1080 would give 1.
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

// Built from position and rotation alone, so a scaled transform doesn't stretch the view and
// view.z stays a distance in world units.
Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    const Matrix4x4 cameraToWorld =
        glm::translate(Matrix4x4{1.0f}, t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

// Orthographic size sets the half height and the aspect widens it: size 5 at aspect 1.6 shows 16
// by 10 units. Both branches put the near plane at depth -1 and the far plane at 1, which
// ScreenToWorldPoint counts on.
Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic_) {
        const float h = orthographicSize_;
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    // In perspective clip.w equals view.z, so this catches points level with the camera, where the
    // division would blow up; they are reported at the centre of the view. Orthographic clip.w is
    // 1 and doesn't come here. Points behind the camera do pass, with x and y mirrored, so callers
    // must look at the sign of z.
    if (std::abs(clip.w) < 1e-8f) {
        return {0.5f, 0.5f, view.z};
    }
    const Vector3 ndc = Vector3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Pixels become -1 to 1 across the view: x = 200 in a width of 800 gives -0.5.
    const float nx = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    const Matrix4x4 inverseProjection = glm::inverse(ProjectionMatrix());
    // A point on the near plane and one on the far plane through the pixel, in view space.
    Vector4 nearPoint = inverseProjection * Vector4(nx, ny, -1.0f, 1.0f);
    Vector4 farPoint = inverseProjection * Vector4(nx, ny, 1.0f, 1.0f);
    // Unprojecting leaves a w other than 1 in perspective, so both points need this division
    // before they are usable positions.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const Vector3 a = Vector3(nearPoint);
    const Vector3 b = Vector3(farPoint);
    // Finds where the line through the pixel reaches the wanted depth: with planes at 1 and 5,
    // depth 2 gives t = 0.25. View z changes evenly along the line, so this holds for both
    // projections, and depths outside the planes simply extend it.
    const float t = (screen.z - a.z) / (b.z - a.z);
    const Vector3 view = a + (b - a) * t;
    return Vector3(glm::inverse(WorldToCameraMatrix()) * Vector4(view, 1.0f));
}

// Takes two points under the pixel one unit of depth apart and normalises the difference. In
// perspective the rays fan out from the camera; in orthographic mode they all run along its
// forward axis.
void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
    origin = ScreenToWorldPoint({screen.x, screen.y, near_});
    const Vector3 further = ScreenToWorldPoint({screen.x, screen.y, near_ + 1.0f});
    direction = Vec3::Normalized(further - origin);
}

void Camera::OnEnable() {
    // Values read from data skip the setters' checks; bad ones fall back to the defaults.
    const Camera defaults;
    if (!(fieldOfView_ > 0.0f && fieldOfView_ < 180.0f)) {
        Log::Error(Format("[Camera.OnEnable] {0}: field of view {1} is outside (0, 180); using {2}",
                          Name(), fieldOfView_, defaults.fieldOfView_));
        fieldOfView_ = defaults.fieldOfView_;
    }
    // The planes are only valid as a pair, so both are replaced even if just one is bad.
    if (!(near_ > 0.0f && far_ > near_)) {
        Log::Error(
            Format("[Camera.OnEnable] {0}: clip planes {1}..{2} need 0 < near < far; using "
                   "{3}..{4}",
                   Name(), near_, far_, defaults.near_, defaults.far_));
        near_ = defaults.near_;
        far_ = defaults.far_;
    }
    if (!(orthographicSize_ > 0.0f)) {
        Log::Error(Format("[Camera.OnEnable] {0}: orthographic size {1} is not positive; using {2}",
                          Name(), orthographicSize_, defaults.orthographicSize_));
        orthographicSize_ = defaults.orthographicSize_;
    }
    // An enum filled from data can hold a number that matches none of its names, hence the check
    // on the plain integer.
    if (static_cast<int>(clearFlags_) < 0 || static_cast<int>(clearFlags_) > 2) {
        Log::Error(
            Format("[Camera.OnEnable] {0}: clear flags {1} are not 0, 1 or 2; clearing to "
                   "the colour",
                   Name(), static_cast<int>(clearFlags_)));
        clearFlags_ = CameraClearFlags::SolidColor;
    }
    // Comes last, so the system receives a camera whose values are already repaired. It is handed
    // this raw pointer, which OnDisable takes back.
    GetScene().GetOrAddSystem<RenderSystem>()->Add(this);
}

void Camera::OnDisable() {
    // Without a system there is nothing to leave, so none is added just for the removal.
    if (auto* system = GetScene().GetSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

void Light::SetShadowStrength(float strength) {
    shadowStrength_ = glm::clamp(strength, 0.0f, 1.0f);
}

Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    // Repeats the setter's clamp, because values read from data don't pass through the setter.
    shadowStrength_ = glm::clamp(shadowStrength_, 0.0f, 1.0f);
    if (static_cast<int>(shadows_) < 0 || static_cast<int>(shadows_) > 1) {
        Log::Error(Format("[Light.OnEnable] {0}: shadows {1} are not 0 or 1; using hard shadows",
                          Name(), static_cast<int>(shadows_)));
        shadows_ = LightShadows::Hard;
    }
    GetScene().GetOrAddSystem<RenderSystem>()->Add(this);
}

void Light::OnDisable() {
    if (auto* system = GetScene().GetSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

// Binds names in the data to members without checking ranges; OnEnable does that afterwards. The
// target texture isn't among them and has to be set from code.
void Camera::Describe(Fields<Camera>& f) {
    f.Field("_fieldOfView", &Camera::fieldOfView_)
        .Field("_nearClipPlane", &Camera::near_)
        .Field("_farClipPlane", &Camera::far_)
        .Field("_orthographic", &Camera::orthographic_)
        .Field("_orthographicSize", &Camera::orthographicSize_)
        .Field("_backgroundColor", &Camera::backgroundColor_)
        .Field("_clearFlags", &Camera::clearFlags_)
        .Field("_depth", &Camera::depth_);
}

void Light::Describe(Fields<Light>& f) {
    f.Field("_color", &Light::color_)
        .Field("_intensity", &Light::intensity_)
        .Field("_shadows", &Light::shadows_)
        .Field("_shadowStrength", &Light::shadowStrength_);
}

}  // namespace platform
