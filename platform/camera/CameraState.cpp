/*
 * Checks lenses and blends two camera states into one. Lerp handles continuous values by
 * interpolation and the optional look-at point by a switch when just one side has it.
 */
#include "platform/camera/CameraState.h"

#include "platform/assets/Fields.h"

namespace platform {

void LensSettings::Describe(Fields<LensSettings>& f) {
    f.Field("FieldOfView", &LensSettings::FieldOfView)
        .Field("NearClipPlane", &LensSettings::NearClipPlane)
        .Field("FarClipPlane", &LensSettings::FarClipPlane);
}

const char* CameraStageName(CameraStage stage) {
    switch (stage) {
        case CameraStage::Body:
            return "Body";
        case CameraStage::Aim:
            return "Aim";
        case CameraStage::Noise:
            return "Noise";
        case CameraStage::Finalize:
            return "Finalize";
    }
    // Reached by a number cast to the enum that matches none of its values.
    return "";
}

bool LensSettings::IsValid() const {
    // NaN fails these comparisons, so a lens holding one is invalid too.
    return FieldOfView > 0.0f && FieldOfView < 180.0f && NearClipPlane > 0.0f &&
           FarClipPlane > NearClipPlane;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    // Copying b also brings its hasLookAt, which the branch for two look-at points leaves as it
    // is.
    CameraState s = b;
    s.lens.FieldOfView = Mathf::Lerp(a.lens.FieldOfView, b.lens.FieldOfView, t);
    s.lens.NearClipPlane = Mathf::Lerp(a.lens.NearClipPlane, b.lens.NearClipPlane, t);
    s.lens.FarClipPlane = Mathf::Lerp(a.lens.FarClipPlane, b.lens.FarClipPlane, t);
    s.rawPosition = Vec3::Lerp(a.rawPosition, b.rawPosition, t);
    s.rawOrientation = Quat::Slerp(a.rawOrientation, b.rawOrientation, t);
    s.positionCorrection = Vec3::Lerp(a.positionCorrection, b.positionCorrection, t);
    s.orientationCorrection = Quat::Slerp(a.orientationCorrection, b.orientationCorrection, t);
    // Blending unit vectors shortens them: halfway between (0, 1, 0) and (1, 0, 0) the length is
    // about 0.71.
    s.referenceUp = Vec3::Normalized(Vec3::Lerp(a.referenceUp, b.referenceUp, t));
    if (a.hasLookAt && b.hasLookAt) {
        s.referenceLookAt = Vec3::Lerp(a.referenceLookAt, b.referenceLookAt, t);
    } else {
        // With one point missing there is nothing to blend, so flag and point switch together: a's
        // below t = 0.5, b's from there on.
        s.hasLookAt = t < 0.5f ? a.hasLookAt : b.hasLookAt;
        s.referenceLookAt = t < 0.5f ? a.referenceLookAt : b.referenceLookAt;
    }
    return s;
}

}  // namespace platform
