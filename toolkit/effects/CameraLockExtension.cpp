#include "toolkit/effects/CameraLockExtension.h"

namespace Utilities::Scripts {

void CameraLockExtension::PostPipelineStage(platform::VirtualCamera& /*camera*/,
                                            platform::CameraStage stage,
                                            platform::CameraState& state, float /*deltaTime*/) {
    if (stage == platform::CameraStage::Finalize) {
        state.rawPosition.x = m_XPosition;
    }
}

}  // namespace Utilities::Scripts
