/*
 * Swaps the active render pipeline for the component's own asset on waking and puts the earlier
 * one back on destruction, with _activated recording whether a swap took place.
 */
#include "platform/render/RenderPipelineActivator.h"

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"

namespace platform {

void RenderPipelineActivator::Describe(Fields<RenderPipelineActivator>& f) {
    f.Field("_renderPipelineAsset", &RenderPipelineActivator::_renderPipelineAsset);
}

void RenderPipelineActivator::Awake() {
    if (!_renderPipelineAsset) {
        Log::Warning("[RenderPipelineActivator.Awake] " + Name() +
                     ": no pipeline settings; the defaults stay active");
        return;
    }
    // Read before the switch, because afterwards Active() would return this component's own asset.
    _previous = RenderPipeline::Active();
    RenderPipeline::SetActive(_renderPipelineAsset);
    _activated = true;
}

void RenderPipelineActivator::OnDestroy() {
    if (_activated && RenderPipeline::Active() == _renderPipelineAsset) {
        RenderPipeline::SetActive(_previous);
    }
    _activated = false;
}

}  // namespace platform
