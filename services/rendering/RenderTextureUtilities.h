#pragma once
// Clearing and making render textures for off-screen passes.
#include <memory>
#include <vector>

#include "platform/render/RenderTexture.h"

namespace Utilities {

namespace RenderTextureUtilities {
// Clears depth and colour to transparent black, leaving the active target as it was.
void ClearRenderTexture(platform::RenderTexture& texture);
// baseWidth wide and ceil(baseWidth / aspect) high, RGBA8, linear, no depth; only described
// (the backend makes it on first use). aspect must be above 0.
std::unique_ptr<platform::RenderTexture> CreateExpandedAspectTexture(float aspect,
                                                                     int baseWidth = 128);
// Squares of maxSize, maxSize / 2, ... down to 1 (integer halving), linear, no depth.
std::vector<std::unique_ptr<platform::RenderTexture>> CreateRenderTexturePyramid(
    int maxSize, platform::RenderTextureFormat format = platform::RenderTextureFormat::RGBA8);
}  // namespace RenderTextureUtilities

}  // namespace Utilities
