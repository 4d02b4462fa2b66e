#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/VirtualCamera.h"

namespace Utilities::Scripts {

// Pins the camera's final world x: applied at the finalize stage, after the body and aim,
// so the aim is still worked out from the unpinned place.
class CameraLockExtension final : public platform::CameraExtension {
  public:
    void PostPipelineStage(platform::VirtualCamera& camera, platform::CameraStage stage,
                           platform::CameraState& state, float deltaTime) override;

    float XPosition() const { return m_XPosition; }
    void SetXPosition(float x) { m_XPosition = x; }

    static void Describe(platform::Fields<CameraLockExtension>& f);

  private:
    float m_XPosition = 0.0f;
};

}  // namespace Utilities::Scripts
