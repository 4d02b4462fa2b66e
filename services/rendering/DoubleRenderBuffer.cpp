/*
 * Makes, swaps and frees two render textures of one size and format, index 0 for reading and index
 * 1 for writing. The constructor and Init take the same route, Dispose and then Create.
 */
#include "services/rendering/DoubleRenderBuffer.h"

#include "services/rendering/RenderTextureUtilities.h"

namespace Utilities {

DoubleRenderBuffer::DoubleRenderBuffer(platform::RenderTextureFormat renderTextureFormat, int width,
                                       int height)
    : _renderTextureFormat(renderTextureFormat), _width(width), _height(height) {
    Dispose();
    Create();
}

void DoubleRenderBuffer::Init() {
    Dispose();
    Create();
}

void DoubleRenderBuffer::Create() {
    _buffers.clear();
    for (int i = 0; i < 2; ++i) {
        auto texture = std::make_unique<platform::RenderTexture>(_width, _height, 0,
                                                                 _renderTextureFormat, true);
        RenderTextureUtilities::ClearRenderTexture(*texture);
        texture->Create();
        _buffers.push_back(std::move(texture));
    }
}

void DoubleRenderBuffer::Dispose() {
    if (_buffers.empty()) {
        return;
    }
    for (auto& texture : _buffers) {
        RenderTextureUtilities::ClearRenderTexture(*texture);
        texture->Release();
        texture.reset();
    }
    _buffers.clear();
}

void DoubleRenderBuffer::Swap() {
    // Only the owning pointers trade places, so no pixels are copied and a reference taken earlier
    // from Read or Write still names the same texture, now in the other role. Both textures must
    // exist: after Dispose there is nothing to index.
    std::swap(_buffers[0], _buffers[1]);
}

}  // namespace Utilities
