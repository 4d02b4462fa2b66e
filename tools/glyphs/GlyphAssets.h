#pragma once
// The whole glyph set: every character in the two outline styles, the digits' fracture pieces,
// and the asset files the game loads.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/glyphs/GlyphFont.h"
#include "tools/glyphs/GlyphMesh.h"

namespace tools {

struct GlyphSetOptions {
    double height = 0.5;          // digit height in scene units
    double depth = 0.2;           // front to back
    double outlineWidth = 0.035;  // how far the outline shell reaches past the glyph
    double outlineInset = 0.04;   // how far the glyph stands out in front of its shell
    double outlineShade = 0.3;    // the shell's vertex colour: a darker copy of the glyph colours
    double tolerance = 0.003;     // curve flattening, in digit heights
    unsigned fractureSeed = 7;
};

struct BuiltGlyph {
    char32_t code = 0;
    std::string name;  // "Digit0", "Minus", "LetterA"
    Shape shape;       // scene units, origin at the middle of the advance and the digits' height
    double left = 0.0;
    double right = 0.0;
    double outlineLeft = 0.0;
    double outlineRight = 0.0;
    MeshData plain;
    MeshData outlined;
    std::vector<Shape> pieces;  // digits only
    // In the fracture template's frame (turned -90 degrees about x), each about its centre.
    std::vector<MeshData> pieceMeshes;
    std::vector<glm::dvec3> pieceCentres;
    std::vector<glm::dvec3> pieceSizes;
};

// The characters made, in the order of the glyph set's arrays.
const std::vector<char32_t>& GlyphCharacters();
std::string GlyphName(char32_t code);

class GlyphSet {
  public:
    bool Build(const GlyphFont& font, const GlyphSetOptions& options, std::string* error);
    const std::vector<BuiltGlyph>& Glyphs() const { return glyphs_; }
    const BuiltGlyph* Find(char32_t code) const;
    const GlyphSetOptions& Options() const { return options_; }

    // Writes Glyphs/, Prefabs/Fractures/ and Settings/NumberData/ under the asset root.
    bool Write(const std::filesystem::path& assetRoot, std::string* error) const;

  private:
    GlyphSetOptions options_;
    std::vector<BuiltGlyph> glyphs_;
};

}  // namespace tools
