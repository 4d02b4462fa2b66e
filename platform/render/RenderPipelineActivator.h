#pragma once
// Makes the render pipeline settings a scene names the active ones while the scene holds it,
// so a scene file picks its quality: {"type": "RenderPipelineActivator",
// "_renderPipelineAsset": {"asset": "Settings/RenderPipeline/High"}}.
#include "platform/core/Component.h"
#include "platform/render/RenderPipeline.h"

namespace platform {

class RenderPipelineActivator final : public Component {
  public:
    const RenderPipelineAssetRef& Asset() const { return _renderPipelineAsset; }

    void Awake() override;
    // Gives back the pipeline that was active before, unless another has taken over since.
    void OnDestroy() override;

    static void Describe(Fields<RenderPipelineActivator>& f);

  private:
    RenderPipelineAssetRef _renderPipelineAsset;
    RenderPipelineAssetRef _previous;
    bool _activated = false;
};

}  // namespace platform
