#pragma once
// Small textures made in code and named in material data ("_BaseMap": "Planks"), for surfaces
// that need a pattern but no image file: "Planks" is a crate's face, boards inside a frame.
#include <memory>
#include <string_view>

#include "platform/render/Texture.h"

namespace platform {

// The shared texture of that name, or null for a name that is not a pattern.
std::shared_ptr<Texture2D> PatternTexture(std::string_view name);

}  // namespace platform
