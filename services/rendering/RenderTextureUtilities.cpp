/*
 * Clears render textures and makes them, either sized from an aspect ratio or as a chain of halved
 * squares. The makers return unique pointers, so the caller owns the textures. Clearing works on
 * the global active target, which is borrowed and then put back.
 */
#include "services/rendering/RenderTextureUtilities.h"

#include <cmath>

#include "platform/core/Log.h"

namespace Utilities {

using platform::RenderTexture;
using platform::RenderTextureFormat;

void RenderTextureUtilities::ClearRenderTexture(RenderTexture& texture) {
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(&texture);
    RenderTexture::ClearActive(true, true, platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    RenderTexture::SetActive(previous);
    platform::Log::Info("[RenderTextureUtilities] ClearRenderTexture: " + texture.Name());
}

std::unique_ptr<RenderTexture> RenderTextureUtilities::CreateExpandedAspectTexture(float aspect,
                                                                                   int baseWidth) {
    // Rounded up so that no part of a row is lost: aspect 1.5 and width 128 give 85.33, so 86.
    const float height = std::ceil((1.0f / aspect) * static_cast<float>(baseWidth));
    return std::make_unique<RenderTexture>(baseWidth, static_cast<int>(height), 0,
                                           RenderTextureFormat::RGBA8, true);
}

std::vector<std::unique_ptr<RenderTexture>> RenderTextureUtilities::CreateRenderTexturePyramid(
    int maxSize, RenderTextureFormat format) {
    std::vector<std::unique_ptr<RenderTexture>> textures;
    int size = maxSize;
    while (true) {
        textures.push_back(std::make_unique<RenderTexture>(size, size, 0, format, true));
        // Tested after the push, so at least one texture is made: 5 gives 5, 2, 1, and a maxSize
        // of 1 or less gives a single texture of that size.
        if (size <= 1) {
            break;
        }
        size /= 2;
    }
    return textures;
}

}  // namespace Utilities
