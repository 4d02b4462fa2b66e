#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// One rasterised glyph: its bitmap's place in the atlas and its metrics in pixels.
struct Glyph {
    float advance = 0.0f;
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    Vector2 uvMin{0.0f};
    Vector2 uvMax{0.0f};
};

// The glyphs of one font at one pixel size, packed on shelves into a white texture whose alpha
// is the glyph coverage. Glyphs are rasterised the first time they are asked for; each sits
// in a clear border so that filtering never picks up a neighbour.
class FontAtlas {
  public:
    static constexpr int kPadding = 2;
    static constexpr int kWidth = 512;
    static constexpr int kMaxHeight = 4096;

    int PixelSize() const { return pixelSize_; }
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }  // negative: below the baseline
    float LineHeight() const { return lineHeight_; }

    // A copy: later glyphs may move the stored ones.
    Glyph GetGlyph(char32_t codepoint);
    float Kerning(char32_t left, char32_t right) const;
    // The texture with every glyph added so far.
    std::shared_ptr<Texture2D> Texture();
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

  private:
    friend class Font;
    FontAtlas(void* face, int pixelSize, const std::string& fontName);
    bool Reserve(int width, int height, int& x, int& y);

    void* face_;
    int pixelSize_;
    std::string fontName_;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    float lineHeight_ = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;  // RGBA rows from the bottom up, like Texture2D
    int height_ = 256;
    int shelfX_ = kPadding;
    int shelfY_ = kPadding;
    int shelfHeight_ = 0;
    bool dirty_ = true;
    bool full_ = false;
    std::shared_ptr<Texture2D> texture_;
};

// A TrueType or OpenType font loaded through FreeType. Fonts are looked up by file name in the
// Fonts folder of the asset root (or by a path): the game ships the fonts it draws with, so no
// machine needs font packages; the default font is the first of a list of shipped faces.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // "Comfortaa-Bold.ttf", a path, or "" for the default. Cached; null (logged) when missing.
    static std::shared_ptr<Font> Load(std::string_view nameOrPath);
    static std::shared_ptr<Font> Default();
    // The default's candidates, best first.
    static const std::vector<std::string>& FallbackFiles();
    // The path itself when it exists, else the file of that name in the asset root's Fonts.
    static std::optional<std::filesystem::path> FindFile(std::string_view nameOrPath);

    const std::filesystem::path& Path() const { return path_; }
    std::string FamilyName() const;
    FontAtlas& Atlas(int pixelSize);

    // The widest line of the text at a pixel size, in pixels, kerning included.
    float MeasureWidth(std::string_view utf8, int pixelSize);
    // Width of the widest line and height of all lines (ascender to descender plus the line
    // gaps), in pixels.
    Vector2 Measure(std::string_view utf8, int pixelSize, float lineSpacing = 1.0f);

  private:
    Font(void* face, std::filesystem::path path);
    void* face_;
    std::filesystem::path path_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Code points of UTF-8 text; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform
