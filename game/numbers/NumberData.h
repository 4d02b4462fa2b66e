#pragma once
// A glyph set: the 3D meshes and widths of the digits, signs and letters number blocks are
// built from, for one outline style, plus a fracture template per digit. Made by the glyph
// tool under tools/glyphs and loaded as a settings asset ("Settings/NumberData/None").
#include <string>
#include <vector>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/render/RenderAssets.h"

enum class OutlineType { None = 0, Outline = 1, OutlineL = 2 };

class NumberData {
  public:
    enum class SymbolType { Minus = 0, Plus = 1, Dot = 2 };

    // How far a glyph reaches to either side of its origin.
    struct NumberWidth {
        float upperLeft = 0.0f;
        float upperRight = 0.0f;

        float Left() const { return upperLeft; }
        float Right() const { return upperRight; }
        // From this glyph's origin to the origin of the glyph on its right, before any gap.
        float Distance(const NumberWidth& rightNumber) const {
            return rightNumber.upperLeft + upperRight;
        }

        static void Describe(platform::Fields<NumberWidth>& f);
    };

    // A character's mesh and width; `found` is false (and the mesh null) for one the set lacks.
    struct Glyph {
        platform::MeshRef mesh;
        NumberWidth width;
        bool found = false;
    };

    OutlineType outlineType() const { return _outlineType; }
    float fractureMass() const { return _fractureMass; }

    // Entry n of the digit arrays (n from 0 to 9); out of range gives nothing and a warning.
    platform::MeshRef GetMesh(int n) const;
    platform::TemplateRef GetFractureMeshObject(int n) const;
    NumberWidth GetNumberWidth(int n) const;
    platform::MeshRef GetSymbolMesh(SymbolType symbol) const;
    NumberWidth GetSymbolWidth(SymbolType symbol) const;
    // Letters wrap around: entry n modulo the number of letter meshes.
    platform::MeshRef GetAlphabetMesh(int n) const;
    NumberWidth GetAlphabetWidth(int n) const;

    // '0' to '9', '-', '+', '.' and the letters (either case; letter i of the alphabet is entry
    // i). A character the set has no glyph for is logged as a warning.
    Glyph FindGlyph(char character) const;

    int DigitCount() const { return static_cast<int>(_meshes.size()); }
    int AlphabetCount() const { return static_cast<int>(_alphabetMeshes.size()); }
    int SymbolCount() const { return static_cast<int>(_symbolMeshes.size()); }

    static void Describe(platform::Fields<NumberData>& f);

  private:
    OutlineType _outlineType = OutlineType::None;
    std::vector<platform::MeshRef> _meshes;
    std::vector<platform::TemplateRef> _fractureMeshObjects;
    float _fractureMass = 1.0f;
    std::vector<platform::MeshRef> _alphabetMeshes;
    std::vector<platform::MeshRef> _symbolMeshes;
    std::vector<NumberWidth> _numberWidths;
    std::vector<NumberWidth> _alphabetWidths;
    std::vector<NumberWidth> _symbolWidths;
};
