#pragma once
// What a virtual camera produces each frame: a pose and a lens. The pipeline stages write the
// raw pose; noise and extensions add corrections on top, so a shake never feeds back into the
// next frame's raw pose.
#include "platform/assets/FieldsFwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform {

// The order the pipeline runs in; extensions hear about each one after it ran. The numbers
// appear in data files.
enum class CameraStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

const char* CameraStageName(CameraStage stage);

struct LensSettings {
    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;

    // The camera refuses a lens outside these limits.
    bool IsValid() const;

    static void Describe(Fields<LensSettings>& f);
};

struct CameraState {
    LensSettings lens;
    Vector3 rawPosition{0.0f};
    Quaternion rawOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 positionCorrection{0.0f};
    Quaternion orientationCorrection{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 referenceUp{0.0f, 1.0f, 0.0f};
    // The look-at target's position, when the camera has one.
    bool hasLookAt = false;
    Vector3 referenceLookAt{0.0f};

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quaternion FinalOrientation() const { return rawOrientation * orientationCorrection; }

    // t in [0, 1]: positions and lenses straight, rotations along the shorter arc.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace platform
