#pragma once
// A screen, a frame counter and a wall clock that the test sets, and the pipelines activated.
#include <vector>

#include "services/rendering/ResolutionPlatform.h"

namespace Utilities {

class ScriptedResolutionPlatform final : public ResolutionPlatform {
  public:
    int width = 1080;
    int height = 2340;
    float dpi = 440.0f;
    int frame = 0;
    double seconds = 0.0;
    std::vector<platform::RenderPipelineAssetRef> activated;

    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    float ScreenDpi() const override { return dpi; }
    int FrameCount() const override { return frame; }
    double WallSeconds() const override { return seconds; }
    void ActivatePipeline(const platform::RenderPipelineAssetRef& asset) override {
        activated.push_back(asset);
    }
};

}  // namespace Utilities
