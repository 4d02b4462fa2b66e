#pragma once
// Glyph outlines read from a font file with FreeType, flattened into shapes in font units.
#include <memory>
#include <string>
#include <vector>

#include "tools/glyphs/Outline2D.h"

namespace tools {

struct GlyphOutline {
    char32_t code = 0;
    Shape shape;           // resolved: outlines counter-clockwise, holes clockwise
    double advance = 0.0;  // the pen advance, font units
    Box2D ink;             // bounds of the shape
};

class GlyphFont {
  public:
    GlyphFont();
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // The game's own font under an asset root (Fonts/Comfortaa-Bold.ttf), or empty.
    static std::string FindDefault(const std::string& assetRoot);

    bool Open(const std::string& path, std::string* error);
    const std::string& FamilyName() const { return family_; }
    double UnitsPerEm() const;
    // `tolerance`: the largest distance, in font units, of a flattened curve from the true one.
    bool Load(char32_t code, double tolerance, GlyphOutline& out, std::string* error) const;

  private:
    struct Library;
    std::unique_ptr<Library> ft_;
    std::string family_;
};

}  // namespace tools
