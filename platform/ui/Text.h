#pragma once
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Camera;

enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// A label: lines of text (split at '\n', no wrapping) aligned inside its rect. Sizes are in
// canvas units; glyphs are rasterised at the size they land on the screen, so text stays sharp
// at any window size. An outline is drawn as copies of the glyphs around them.
//
// Outside any canvas the text lives in the world: it sits at its transform's world position as
// the main camera sees it, centred there by the alignment, at the size a 1080 x 1920 canvas
// would give it, times the transform's world x scale. World texts draw under every canvas.
class Text final : public Graphic {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    const Color& OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(const Color& color) { outlineColor_ = color; }
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float width) { outlineWidth_ = width; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    // A font file name or path; "" for the default rounded font.
    const std::string& FontName() const { return font_; }
    void SetFontName(std::string nameOrPath);
    std::shared_ptr<Font> GetFont() const;

    // True when no canvas is above the text.
    bool IsWorldSpace() const;
    // The size the text needs at the current screen, in canvas units.
    Vector2 PreferredSize() const;

    void Populate(UiDrawList& list, const UiNode& node) const override;
    // A world-space text's quads as the camera sees it; nothing when behind the camera.
    void PopulateWorld(UiDrawList& list, const Camera& camera) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Text>& f);

  private:
    // Lays the glyphs out in a box given in unrotated pixels at the atlas size, then maps them
    // to the screen.
    void Emit(UiDrawList& list, const Rect& box, const UiSpace& toScreen, int pixelSize,
              float groupAlpha) const;

    std::string text_;
    float fontSize_ = 48.0f;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    std::string font_;
    Color outlineColor_ = Color::Black;
    float outlineWidth_ = 0.0f;
    float lineSpacing_ = 1.0f;
    mutable std::shared_ptr<Font> loaded_;
    mutable std::string loadedName_;
    mutable bool loadTried_ = false;
};

}  // namespace platform
