/*
 * Turns a font into game-ready glyph meshes and writes them as JSON assets. Build measures the
 * digits to find one scale for the whole set, then loads each character again, centres it and
 * extrudes a plain and an outlined mesh. Digits are also fractured into separate pieces. Write
 * only reads what Build stored, so Build has to succeed first. The names from GlyphName tie the
 * mesh files, the settings and the fracture prefabs together.
 */
#include "tools/glyphs/GlyphAssets.h"

#include <cmath>
#include <fstream>

#include <glm/common.hpp>

#include "tools/glyphs/Fracture.h"

namespace tools {

namespace {

using glm::dvec3;

// The fracture template is placed turned by (-90, 0, 0): a point (x, y, z) of the glyph sits
// at (x, -z, y) in the template.
dvec3 ToTemplate(const dvec3& v) {
    // A pure rotation, so it serves normals as well as positions and leaves the facing of
    // triangles unchanged. The point (1, 2, 3) becomes (1, -3, 2), and the template's turn brings
    // it back.
    return {v.x, -v.z, v.y};
}

// The origin is in the units of the input, as it is subtracted before scaling. With origin (300,
// 350) and scale 0.001, the point (600, 350) lands at (0.3, 0). A positive scale keeps the contour
// direction, which Fracture needs to tell outlines from holes.
Shape Transformed(const Shape& shape, double scale, const Point& origin) {
    Shape out;
    for (const Contour& c : shape) {
        Contour t;
        for (const Point& p : c) {
            t.push_back((p - origin) * scale);
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Rounding -0.00001 gives negative zero, which equals 0.0 and is replaced by plain zero, so the
// JSON does not show "-0.0".
double Round4(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}

bool WriteJson(const std::filesystem::path& path, const nlohmann::json& json, bool pretty,
               std::string* error) {
    // The error code is not checked here because a missing directory makes the open below fail,
    // and that is reported.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "[GlyphSet.Write] cannot write '" + path.string() + "'";
        return false;
    }
    out << (pretty ? json.dump(2) : json.dump()) << "\n";
    return static_cast<bool>(out);
}

nlohmann::json Width(double left, double right) {
    return {{"upperLeft", Round4(left)}, {"upperRight", Round4(right)}};
}

}  // namespace

// The list is built on the first call and shared afterwards. Its order decides the order of the
// arrays in the settings files, so digit n has to stay at index n.
const std::vector<char32_t>& GlyphCharacters() {
    static const std::vector<char32_t> characters = [] {
        std::vector<char32_t> list;
        for (char32_t c = U'0'; c <= U'9'; ++c) {
            list.push_back(c);
        }
        list.insert(list.end(), {U'-', U'+', U'.'});
        for (char32_t c = U'A'; c <= U'Z'; ++c) {
            list.push_back(c);
        }
        return list;
    }();
    return characters;
}

// The name becomes part of file paths and of the references between assets, so changing one
// renames the files too. Other characters use their decimal code: U+00E9 gives "U233".
std::string GlyphName(char32_t code) {
    if (code >= U'0' && code <= U'9') {
        return "Digit" + std::string(1, static_cast<char>(code));
    }
    if (code >= U'A' && code <= U'Z') {
        return "Letter" + std::string(1, static_cast<char>(code));
    }
    switch (code) {
        case U'-':
            return "Minus";
        case U'+':
            return "Plus";
        case U'.':
            return "Dot";
        default:
            return "U" + std::to_string(static_cast<unsigned>(code));
    }
}

// The pointer refers into the glyph list and no longer holds after the next Build.
const BuiltGlyph* GlyphSet::Find(char32_t code) const {
    for (const BuiltGlyph& g : glyphs_) {
        if (g.code == code) {
            return &g;
        }
    }
    return nullptr;
}

// Clears the earlier glyphs first. If a character fails to load in the second pass, the ones built
// before it stay in the list, so callers must go by the return value.
bool GlyphSet::Build(const GlyphFont& font, const GlyphSetOptions& options, std::string* error) {
    options_ = options;
    glyphs_.clear();
    std::vector<GlyphOutline> outlines;
    // First the digits alone, to learn the scale: their common height becomes options.height.
    double top = 0.0;
    double bottom = 0.0;
    bool first = true;
    // The scale is not known yet, so this tolerance follows the font's own units: an em of 1000
    // units gives 1 unit.
    const double roughTolerance = font.UnitsPerEm() * 0.001;
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        GlyphOutline g;
        if (!font.Load(c, roughTolerance, g, error)) {
            return false;
        }
        // The first digit sets both limits, so the initial zeros do not count as ink.
        top = first ? g.ink.max.y : std::max(top, g.ink.max.y);
        bottom = first ? g.ink.min.y : std::min(bottom, g.ink.min.y);
        first = false;
    }
    // Keeps the division below from meeting a zero or negative height.
    if (top <= bottom) {
        *error = "[GlyphSet.Build] the digits of the font have no height";
        return false;
    }
    // With digits from -10 to 700 and a height of 0.5, the scale is 0.5 / 710, about 0.0007, and
    // the middle is 345.
    const double scale = options.height / (top - bottom);
    const double middle = (top + bottom) * 0.5;
    const double halfDepth = options.depth * 0.5;
    for (char32_t code : GlyphCharacters()) {
        GlyphOutline g;
        // Dividing by the scale turns a tolerance in scene units into font units: 0.003 becomes
        // about 4.26 for digits 710 units high at height 0.5.
        if (!font.Load(code, options.tolerance / scale, g, error)) {
            return false;
        }
        BuiltGlyph b;
        b.code = code;
        b.name = GlyphName(code);
        // All characters use the digits' middle, not their own, so they keep a common baseline.
        // Horizontally the origin is half the advance, which is why left and right are equal.
        b.shape = Transformed(g.shape, scale, {g.advance * 0.5, middle});
        b.left = b.right = g.advance * 0.5 * scale;
        b.outlineLeft = b.left + options.outlineWidth;
        b.outlineRight = b.right + options.outlineWidth;

        b.plain = Extrude(b.shape, {-halfDepth, halfDepth, 40.0});
        // The outlined glyph stands in front of a darker, larger shell reaching to the back.
        b.outlined = Extrude(b.shape, {-halfDepth, halfDepth - options.outlineInset, 40.0});
        // The front is at the lower z. With depth 0.2 and inset 0.04 the glyph spans -0.1 to 0.06
        // and the shell -0.06 to 0.1, so the glyph stands out by 0.04 and the shell ends behind
        // it.
        MeshData shell = Extrude(Offset(b.shape, options.outlineWidth, 0.25),
                                 {-halfDepth + options.outlineInset, halfDepth, 40.0});
        // One colour per shell vertex, set before the shell is appended so that the glyph's own
        // colours are left alone.
        shell.colors.assign(
            shell.positions.size(),
            glm::dvec4(options.outlineShade, options.outlineShade, options.outlineShade, 1.0));
        b.outlined.Append(shell);

        if (code >= U'0' && code <= U'9') {
            // Adding the digit to the seed gives each digit its own break, repeated on the next
            // build: with seed 7, digit 3 uses 10.
            b.pieces = Fracture(b.shape, options.fractureSeed + static_cast<unsigned>(code - U'0'));
            for (const Shape& piece : b.pieces) {
                MeshData m = Extrude(piece, {-halfDepth, halfDepth, 40.0});
                // The turn comes before the bounds are taken, so centres and sizes are in template
                // axes, where y is the depth and z the glyph's height.
                for (auto& p : m.positions) {
                    p = ToTemplate(p);
                }
                for (auto& n : m.normals) {
                    n = ToTemplate(n);
                }
                dvec3 lo = m.positions.front();
                dvec3 hi = lo;
                for (const auto& p : m.positions) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                const dvec3 centre = (lo + hi) * 0.5;
                // Moves the piece so its box is centred on the origin; the stored centre later
                // puts it back. A box from 0.1 to 0.3 in x gets centre 0.2 and size 0.2, and its
                // vertices then run from -0.1 to 0.1.
                m.Translate(-centre);
                b.pieceMeshes.push_back(std::move(m));
                b.pieceCentres.push_back(centre);
                b.pieceSizes.push_back(hi - lo);
            }
        }
        glyphs_.push_back(std::move(b));
    }
    return true;
}

// Stops at the first file that fails and leaves the files already written in place.
bool GlyphSet::Write(const std::filesystem::path& root, std::string* error) const {
    struct Style {
        const char* name;
        int outlineType;
    };
    for (const Style style : {Style{"None", 0}, Style{"Outline", 1}}) {
        const bool outlined = style.outlineType == 1;
        nlohmann::json data;
        data["_outlineType"] = style.outlineType;
        nlohmann::json meshes = nlohmann::json::array();
        nlohmann::json fractures = nlohmann::json::array();
        nlohmann::json alphabet = nlohmann::json::array();
        nlohmann::json symbols = nlohmann::json::array();
        nlohmann::json numberWidths = nlohmann::json::array();
        nlohmann::json alphabetWidths = nlohmann::json::array();
        nlohmann::json symbolWidths = nlohmann::json::array();
        for (const BuiltGlyph& g : glyphs_) {
            // The path without its extension is what the settings refer to; ".json" is added only
            // for the file itself.
            const std::string mesh = std::string("Glyphs/") + style.name + "/" + g.name;
            if (!WriteJson(root / (mesh + ".json"), MeshToJson(outlined ? g.outlined : g.plain),
                           false, error)) {
                return false;
            }
            const nlohmann::json width =
                outlined ? Width(g.outlineLeft, g.outlineRight) : Width(g.left, g.right);
            // Mesh and width are appended together in each group, so the same index means the same
            // character in both arrays.
            if (g.code >= U'0' && g.code <= U'9') {
                meshes.push_back(mesh);
                fractures.push_back("Prefabs/Fractures/" + g.name);
                numberWidths.push_back(width);
            } else if (g.code >= U'A' && g.code <= U'Z') {
                alphabet.push_back(mesh);
                alphabetWidths.push_back(width);
            } else {
                symbols.push_back(mesh);
                symbolWidths.push_back(width);
            }
        }
        data["_meshes"] = meshes;
        data["_fractureMeshObjects"] = fractures;
        data["_fractureMass"] = 1.0;
        data["_alphabetMeshes"] = alphabet;
        data["_symbolMeshes"] = symbols;
        data["_numberWidths"] = numberWidths;
        data["_alphabetWidths"] = alphabetWidths;
        data["_symbolWidths"] = symbolWidths;
        if (!WriteJson(root / "Settings" / "NumberData" / (std::string(style.name) + ".json"), data,
                       true, error)) {
            return false;
        }
    }

    // Fracture pieces come from the plain glyph and serve both styles.
    for (const BuiltGlyph& g : glyphs_) {
        // Letters and symbols have no pieces and so get no prefab.
        if (g.pieceMeshes.empty()) {
            continue;
        }
        nlohmann::json children = nlohmann::json::array();
        for (size_t i = 0; i < g.pieceMeshes.size(); ++i) {
            const std::string mesh = "Glyphs/Fractures/" + g.name + "_" + std::to_string(i);
            if (!WriteJson(root / (mesh + ".json"), MeshToJson(g.pieceMeshes[i]), false, error)) {
                return false;
            }
            const dvec3& c = g.pieceCentres[i];
            const dvec3& s = g.pieceSizes[i];
            // The position undoes the centring done in Build, so the pieces together form the
            // whole digit. The collider needs only a size, as each mesh is centred on its own
            // origin.
            children.push_back({{"name", "Piece" + std::to_string(i)},
                                {"position", {Round4(c.x), Round4(c.y), Round4(c.z)}},
                                {"components",
                                 {{{"type", "MeshFilter"}, {"_mesh", mesh}},
                                  {{"type", "MeshRenderer"}, {"_materials", {"Materials/Glyph"}}},
                                  {{"type", "BoxCollider"},
                                   {"_size", {Round4(s.x), Round4(s.y), Round4(s.z)}}}}}});
        }
        const nlohmann::json prefab{{"name", g.name + "Fracture"}, {"children", children}};
        // The file name has to match the "Prefabs/Fractures/" entry in the settings, so it is the
        // bare glyph name, while the object inside carries the "Fracture" suffix.
        if (!WriteJson(root / "Prefabs" / "Fractures" / (g.name + ".json"), prefab, true, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace tools
