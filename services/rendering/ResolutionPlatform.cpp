/*
 * Keeps one process-wide slot for the platform that supplies the screen, frame count and clock,
 * and forwards those calls to the engine. The slot starts empty, so Current() yields null until
 * SetCurrent fills it.
 */
#include "services/rendering/ResolutionPlatform.h"

#include <chrono>

#include "platform/core/Time.h"
#include "platform/render/Screen.h"

namespace Utilities {

namespace {
// A function-local static is built on first use, so the slot works even when touched during
// another file's static initialisation.
std::shared_ptr<ResolutionPlatform>& CurrentPlatform() {
    static std::shared_ptr<ResolutionPlatform> current;
    return current;
}
}  // namespace

// This refers to the slot itself, so a later SetCurrent changes what the reference shows; copy the
// pointer to keep one platform.
const std::shared_ptr<ResolutionPlatform>& ResolutionPlatform::Current() {
    return CurrentPlatform();
}

void ResolutionPlatform::SetCurrent(std::shared_ptr<ResolutionPlatform> platform) {
    CurrentPlatform() = std::move(platform);
}

int PlatformResolutionPlatform::ScreenWidth() const {
    return platform::Screen::Width();
}
int PlatformResolutionPlatform::ScreenHeight() const {
    return platform::Screen::Height();
}
float PlatformResolutionPlatform::ScreenDpi() const {
    return platform::Screen::Dpi();
}
int PlatformResolutionPlatform::FrameCount() const {
    return platform::Time::FrameCount();
}
double PlatformResolutionPlatform::WallSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
void PlatformResolutionPlatform::ActivatePipeline(const platform::RenderPipelineAssetRef& asset) {
    platform::RenderPipeline::SetActive(asset);
}

}  // namespace Utilities
