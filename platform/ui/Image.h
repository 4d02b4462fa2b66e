#pragma once
#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageShape { Rectangle = 0, RoundedRectangle = 1, Circle = 2 };

// A filled rect, optionally textured, cut to a rounded rectangle or a circle by a signed
// distance in the fragment stage (a soft one-pixel edge at any size). The texture may come from
// a PNG asset path ("UI/Retry" is UI/Retry.png under the asset root).
class Image final : public Graphic {
  public:
    std::shared_ptr<Texture2D> GetTexture() const;
    void SetTexture(std::shared_ptr<Texture2D> texture);
    const std::string& TexturePath() const { return texturePath_; }
    // Loads the PNG now; an unreadable file is logged and leaves the image untextured.
    void SetTexturePath(std::string assetPath);
    ImageShape Shape() const { return shape_; }
    void SetShape(ImageShape shape) { shape_ = shape; }
    // In canvas units; clamped to half the shorter side when drawn.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }

    void Populate(UiDrawList& list, const UiNode& node) const override;
    // Circles are hit inside the circle only; other shapes over their whole rect.
    bool HitTest(const Vector2& screenPoint, const UiNode& node) const override;

    // A PNG under the asset root, cached while used; null (logged) when unreadable.
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& assetPath);

    static void Describe(Fields<Image>& f);

  private:
    std::string texturePath_;
    ImageShape shape_ = ImageShape::Rectangle;
    float cornerRadius_ = 24.0f;
    mutable std::shared_ptr<Texture2D> texture_;
    mutable std::string loadedPath_;
};

}  // namespace platform
