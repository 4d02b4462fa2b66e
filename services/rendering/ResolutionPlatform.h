#pragma once
// What the resolution optimizer needs of the platform, as a narrow seam: the screen, the frame
// counter, the wall clock and the active render pipeline. The game sets the platform's own one
// when a window shows the frames; without one (headless, where nothing is drawn) the optimizer
// stays idle and silent. Tests put a scripted one in its place.
#include <memory>

#include "platform/render/RenderPipeline.h"

namespace Utilities {

class ResolutionPlatform {
  public:
    virtual ~ResolutionPlatform() = default;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // As the display reports it; 0 when it reports nothing.
    virtual float ScreenDpi() const = 0;
    virtual int FrameCount() const = 0;
    // Seconds on a clock that only moves forward.
    virtual double WallSeconds() const = 0;
    virtual void ActivatePipeline(const platform::RenderPipelineAssetRef& asset) = 0;

    static const std::shared_ptr<ResolutionPlatform>& Current();
    static void SetCurrent(std::shared_ptr<ResolutionPlatform> platform);
};

// The window's screen, the frame clock, the steady clock and RenderPipeline::SetActive.
class PlatformResolutionPlatform final : public ResolutionPlatform {
  public:
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    float ScreenDpi() const override;
    int FrameCount() const override;
    double WallSeconds() const override;
    void ActivatePipeline(const platform::RenderPipelineAssetRef& asset) override;
};

}  // namespace Utilities
