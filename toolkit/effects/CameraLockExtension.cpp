/*
 * Overwrites the x of the camera state's raw position with the stored value in the Finalize stage;
 * other stages pass through unchanged, and y and z are left alone.
 */
#include "toolkit/effects/CameraLockExtension.h"

#include "platform/assets/Fields.h"

namespace Utilities::Scripts {

void CameraLockExtension::Describe(platform::Fields<CameraLockExtension>& f) {
    f.Field("m_XPosition", &CameraLockExtension::m_XPosition);
}

void CameraLockExtension::PostPipelineStage(platform::VirtualCamera& /*camera*/,
                                            platform::CameraStage stage,
                                            platform::CameraState& state, float /*deltaTime*/) {
    if (stage == platform::CameraStage::Finalize) {
        state.rawPosition.x = m_XPosition;
    }
}

}  // namespace Utilities::Scripts
