/*
 * Looks up glyph meshes, widths and fracture templates by index or by character for the layout of
 * a number block. The indexed getters go through Entry, which turns a bad index into a default
 * value and a warning, and the letter getters first fold the index into range with Wrapped.
 * FindGlyph takes a separate route: it maps a character to a pair of lists and an index, and
 * reports a missing glyph through `found`. Mesh and width lists run in parallel, so index i has to
 * mean the same glyph in both.
 */
#include "game/numbers/NumberData.h"

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"

void NumberData::NumberWidth::Describe(platform::Fields<NumberData::NumberWidth>& f) {
    f.Field("upperLeft", &NumberWidth::upperLeft).Field("upperRight", &NumberWidth::upperRight);
}

void NumberData::Describe(platform::Fields<NumberData>& f) {
    f.Field("_outlineType", &NumberData::_outlineType)
        .Field("_meshes", &NumberData::_meshes)
        .Field("_fractureMeshObjects", &NumberData::_fractureMeshObjects)
        .Field("_fractureMass", &NumberData::_fractureMass)
        .Field("_alphabetMeshes", &NumberData::_alphabetMeshes)
        .Field("_symbolMeshes", &NumberData::_symbolMeshes)
        .Field("_numberWidths", &NumberData::_numberWidths)
        .Field("_alphabetWidths", &NumberData::_alphabetWidths)
        .Field("_symbolWidths", &NumberData::_symbolWidths);
}

namespace {

// Entry i of a list, or a default value and a warning naming the operation.
template <class T>
T Entry(const std::vector<T>& list, int i, const char* operation, const char* what) {
    if (i < 0 || i >= static_cast<int>(list.size())) {
        platform::Log::Warning(std::string("[NumberData.") + operation + "] no " + what + " " +
                               std::to_string(i) + " (the set has " + std::to_string(list.size()) +
                               ")");
        // The caller can carry on with this: a width reaches zero to both sides, and a mesh or
        // template reference is empty.
        return T{};
    }
    return list[static_cast<size_t>(i)];
}

// Folds n into 0 to count - 1, negatives included. C++ gives % the sign of the dividend, so with
// 26 letters -1 % 26 is -1, and adding 26 makes it 25; 27 becomes 1. A count of zero would divide
// by zero, so n is handed back as it is.
int Wrapped(int n, int count) {
    return count > 0 ? ((n % count) + count) % count : n;
}

}  // namespace

platform::MeshRef NumberData::GetMesh(int n) const {
    return Entry(_meshes, n, "GetMesh", "digit glyph");
}

platform::TemplateRef NumberData::GetFractureMeshObject(int n) const {
    return Entry(_fractureMeshObjects, n, "GetFractureMeshObject", "fracture template for digit");
}

NumberData::NumberWidth NumberData::GetNumberWidth(int n) const {
    return Entry(_numberWidths, n, "GetNumberWidth", "width for digit");
}

platform::MeshRef NumberData::GetSymbolMesh(SymbolType symbol) const {
    return Entry(_symbolMeshes, static_cast<int>(symbol), "GetSymbolMesh", "symbol glyph");
}

NumberData::NumberWidth NumberData::GetSymbolWidth(SymbolType symbol) const {
    return Entry(_symbolWidths, static_cast<int>(symbol), "GetSymbolWidth", "symbol width");
}

platform::MeshRef NumberData::GetAlphabetMesh(int n) const {
    return Entry(_alphabetMeshes, Wrapped(n, AlphabetCount()), "GetAlphabetMesh", "letter glyph");
}

NumberData::NumberWidth NumberData::GetAlphabetWidth(int n) const {
    // Wrapped by the count of letter meshes, as the mesh is, so both name the same letter.
    return Entry(_alphabetWidths, Wrapped(n, AlphabetCount()), "GetAlphabetWidth", "letter width");
}

NumberData::Glyph NumberData::FindGlyph(char character) const {
    Glyph glyph;
    // Leaves the glyph untouched, and `found` false, when the list is too short or its entry is
    // null. Only the upper bound is tested because the branches below pass no negative index.
    auto take = [&glyph](const std::vector<platform::MeshRef>& meshes,
                         const std::vector<NumberWidth>& widths, int i) {
        if (i < static_cast<int>(meshes.size()) && meshes[static_cast<size_t>(i)]) {
            glyph.mesh = meshes[static_cast<size_t>(i)];
            // A missing width does not reject the glyph; it is then placed as if it reached zero
            // to both sides.
            glyph.width = i < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(i)]
                                                              : NumberWidth{};
            glyph.found = true;
        }
    };
    if (character >= '0' && character <= '9') {
        take(_meshes, _numberWidths, character - '0');
    } else if (character >= 'A' && character <= 'Z') {
        take(_alphabetMeshes, _alphabetWidths, character - 'A');
    } else if (character >= 'a' && character <= 'z') {
        // 'C' and 'c' both give entry 2, so one mesh serves both cases.
        take(_alphabetMeshes, _alphabetWidths, character - 'a');
    } else if (character == '-') {
        take(_symbolMeshes, _symbolWidths, static_cast<int>(SymbolType::Minus));
    } else if (character == '+') {
        take(_symbolMeshes, _symbolWidths, static_cast<int>(SymbolType::Plus));
    } else if (character == '.') {
        take(_symbolMeshes, _symbolWidths, static_cast<int>(SymbolType::Dot));
    }
    if (!glyph.found) {
        platform::Log::Warning(std::string("[NumberData.FindGlyph] no glyph for '") + character +
                               "' in the " + std::to_string(static_cast<int>(_outlineType)) +
                               " outline set");
    }
    return glyph;
}
