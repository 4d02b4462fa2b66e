/*
 * Draws a coloured, optionally textured shape and loads PNG files for it. The texture comes either
 * from an asset path, loaded when GetTexture first sees that path, or directly from SetTexture,
 * which clears the path. Populate and HitTest both work on the node's rect in screen pixels.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <map>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

void Image::Describe(Fields<Image>& f) {
    f.Inherit<Graphic>()
        .Field("_texture", &Image::texturePath_)
        .Field("_shape", &Image::shape_)
        .Field("_cornerRadius", &Image::cornerRadius_);
}

std::shared_ptr<Texture2D> Image::LoadTexture(const std::string& assetPath) {
    // Weak pointers let a texture go once its last user drops it; the next request then reads the
    // file again. The key is the path as given. Failures are not stored, so another call tries
    // again.
    static std::map<std::string, std::weak_ptr<Texture2D>> cache;
    if (auto cached = cache[assetPath].lock()) {
        return cached;
    }
    std::string error;
    const auto file = AssetDatabase::Resolve(assetPath, ".png", &error);
    if (!file) {
        Log::Error(Format("[Image.LoadTexture] {0}", error));
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels yields RGBA whatever the file holds, which is why a row below is width
    // * 4 bytes.
    unsigned char* data = stbi_load(file->string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        Log::Error(Format("[Image.LoadTexture] {0} is not a readable image", assetPath));
        return nullptr;
    }
    // Files store rows top down; textures bottom up.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(height));
    // Reverses the row order: with height 3, row 0 is copied from file row 2 and row 2 from file
    // row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(data + row * static_cast<size_t>(height - 1 - y), row,
                    pixels.data() + row * static_cast<size_t>(y));
    }
    stbi_image_free(data);
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetName(assetPath);
    texture->SetWrap(WrapMode::Clamp);
    texture->SetPixels(std::move(pixels));
    cache[assetPath] = texture;
    return texture;
}

std::shared_ptr<Texture2D> Image::GetTexture() const {
    if (loadedPath_ != texturePath_) {
        // Recorded before loading, so a path that fails is tried once and not on every frame. An
        // emptied path drops the texture.
        loadedPath_ = texturePath_;
        texture_ = texturePath_.empty() ? nullptr : LoadTexture(texturePath_);
    }
    return texture_;
}

void Image::SetTexture(std::shared_ptr<Texture2D> texture) {
    texture_ = std::move(texture);
    // Both paths become empty and therefore equal, so GetTexture returns the given texture instead
    // of replacing it.
    texturePath_.clear();
    loadedPath_.clear();
}

void Image::SetTexturePath(std::string assetPath) {
    texturePath_ = std::move(assetPath);
    // Called for its side effect of loading now, so the first draw does not wait for the file.
    // Setting the path already loaded reads nothing.
    GetTexture();
}

void Image::Populate(UiDrawList& list, const UiNode& node) const {
    const Color color = DrawColor(node.alpha);
    const Rect screen = node.space.Apply(node.rect);
    // Invisible or empty images add no quad, and since GetTexture comes last they do not trigger a
    // load either.
    if (color.a <= 0.0f || screen.width <= 0.0f || screen.height <= 0.0f) {
        return;
    }
    UiDrawList::Quad quad;
    quad.rect = screen;
    quad.color = color;
    const float halfShorter = std::min(screen.width, screen.height) * 0.5f;
    if (shape_ == ImageShape::RoundedRectangle) {
        quad.mode = UiShapeMode::RoundedRectangle;
        // The radius is in canvas units and the quad in pixels. Under uneven scale the smaller
        // factor is used. A radius of 24 at scale 2 is 48, which a 60 by 200 pixel rect clamps to
        // 30.
        const float scale = std::min(node.space.scale.x, node.space.scale.y);
        quad.radius = std::clamp(cornerRadius_ * scale, 0.0f, halfShorter);
    } else if (shape_ == ImageShape::Circle) {
        quad.mode = UiShapeMode::Circle;
        quad.radius = halfShorter;
    }
    list.AddQuad(quad, GetTexture());
}

bool Image::HitTest(const Vector2& screenPoint, const UiNode& node) const {
    const Rect screen = node.space.Apply(node.rect);
    if (shape_ != ImageShape::Circle) {
        return screen.Contains(screenPoint);
    }
    const float radius = std::min(screen.width, screen.height) * 0.5f;
    const Vector2 d = screenPoint - screen.Center();
    // Compares squares to avoid a root. In a 100 by 60 rect the radius is 30, so a point 40 right
    // of the centre misses (1600 > 900) although it is inside the rect.
    return glm::dot(d, d) <= radius * radius;
}

}  // namespace platform
