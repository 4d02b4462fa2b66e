/*
 * Turns one character of a font file into a resolved shape in font units. Open has to succeed
 * first: it starts FreeType on demand and leaves the face in ft_, which Load and UnitsPerEm read.
 * Load has FreeType walk the outline through four callbacks, which hand lines and curves to a
 * Flattener that stores them as points. The contours are then thinned, turned so that filled areas
 * lie on the left, and merged by Resolve. Open and Load report failure as false with a message in
 * *error, which must point to a string.
 */
#include "tools/glyphs/GlyphFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

namespace tools {

// Owns both FreeType handles. The face is closed first, because closing the library frees its
// faces too and a later FT_Done_Face would touch freed memory.
struct GlyphFont::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

// Collects the flattened contours of one outline.
struct Flattener {
    double tolerance = 1.0;
    Shape contours;
    Point pen{0.0};

    static Point P(const FT_Vector* v) {
        return {static_cast<double>(v->x), static_cast<double>(v->y)};
    }
    // Appends to the last contour, so MoveTo must have opened one. The pen follows because the
    // curve methods start from it.
    void Line(const Point& to) {
        contours.back().push_back(to);
        pen = to;
    }
    // Segment counts from the curve's bend so every chord stays within the tolerance.
    void Conic(const Point& c, const Point& to) {
        // A quadratic cut into n equal steps strays at most bend / (4 * n * n) from its chords, so
        // bend 400 at tolerance 1 gives sqrt(100) = 10 segments. A straight curve still gets one,
        // and 64 is the ceiling. The tolerance must be above zero.
        const double bend = glm::length(pen - 2.0 * c + to);
        const int n =
            std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / (4.0 * tolerance)))), 1, 64);
        // Copied, since Line moves the pen while the loop still needs the curve's start.
        const Point from = pen;
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double u = 1.0 - t;
            Line(u * u * from + 2.0 * u * t * c + t * t * to);
        }
    }
    void Cubic(const Point& c1, const Point& c2, const Point& to) {
        // The larger of the two second differences bounds a cubic's error by 3 * bend / (4 * n *
        // n): bend 300 at tolerance 1 gives sqrt(225) = 15 segments.
        const double bend =
            std::max(glm::length(pen - 2.0 * c1 + c2), glm::length(c1 - 2.0 * c2 + to));
        const int n = std::clamp(
            static_cast<int>(std::ceil(std::sqrt(3.0 * bend / (4.0 * tolerance)))), 1, 64);
        const Point from = pen;
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double u = 1.0 - t;
            Line(u * u * u * from + 3.0 * u * u * t * c1 + 3.0 * u * t * t * c2 + t * t * t * to);
        }
    }
};

// The user pointer is the Flattener given to FT_Outline_Decompose. Returning 0, as the other
// callbacks do, keeps the walk going.
int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->Line(Flattener::P(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->Line(Flattener::P(to));
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->Conic(Flattener::P(control), Flattener::P(to));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->Cubic(Flattener::P(c1), Flattener::P(c2), Flattener::P(to));
    return 0;
}

}  // namespace

GlyphFont::GlyphFont() : ft_(std::make_unique<Library>()) {}
GlyphFont::~GlyphFont() = default;

std::string GlyphFont::FindDefault(const std::string& assetRoot) {
    // The font the game ships and draws its texts with; the committed glyphs are made from it.
    const std::filesystem::path path =
        std::filesystem::path(assetRoot) / "Fonts" / "Comfortaa-Bold.ttf";
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path count as "no font" instead of
    // throwing.
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

bool GlyphFont::Open(const std::string& path, std::string* error) {
    if (ft_->library == nullptr && FT_Init_FreeType(&ft_->library) != 0) {
        *error = "[GlyphFont.Open] FreeType did not start";
        return false;
    }
    // The previous face is closed before the new one is read, so a failed Open does not bring the
    // old font back.
    if (ft_->face != nullptr) {
        FT_Done_Face(ft_->face);
        ft_->face = nullptr;
    }
    if (FT_New_Face(ft_->library, path.c_str(), 0, &ft_->face) != 0) {
        *error = "[GlyphFont.Open] cannot read the font '" + path + "'";
        return false;
    }
    if (!FT_IS_SCALABLE(ft_->face)) {
        *error = "[GlyphFont.Open] '" + path + "' has no outlines";
        return false;
    }
    family_ = ft_->face->family_name != nullptr ? ft_->face->family_name : "";
    if (ft_->face->style_name != nullptr) {
        family_ += std::string(" ") + ft_->face->style_name;
    }
    return true;
}

double GlyphFont::UnitsPerEm() const {
    return ft_->face != nullptr ? ft_->face->units_per_EM : 0.0;
}

bool GlyphFont::Load(char32_t code, double tolerance, GlyphOutline& out, std::string* error) const {
    FT_Face face = ft_->face;
    if (face == nullptr) {
        *error = "[GlyphFont.Load] no font is open";
        return false;
    }
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) {
        *error = "[GlyphFont.Load] the font has no glyph for U+" + std::to_string(code);
        return false;
    }
    // Without scaling, points and metrics come in font units and no pixel size has to be set
    // first.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        *error = "[GlyphFont.Load] no outline for U+" + std::to_string(code);
        return false;
    }
    FT_Outline& outline = face->glyph->outline;
    Flattener flat;
    flat.tolerance = tolerance;
    FT_Outline_Funcs funcs{&MoveTo, &LineTo, &ConicTo, &CubicTo, 0, 0};
    if (FT_Outline_Decompose(&outline, &funcs, &flat) != 0) {
        *error = "[GlyphFont.Load] the outline of U+" + std::to_string(code) + " is broken";
        return false;
    }
    // TrueType fonts fill to the right of their contours, PostScript ones to the left; the
    // positive winding rule wants filled areas on the left.
    const bool fillsRight = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
    Shape shape;
    for (Contour& c : flat.contours) {
        // With tolerance 4, points less than 1 unit apart merge and middle points less than 0.2
        // units off a straight run go.
        Contour simple = Simplify(c, tolerance * 0.25, tolerance * 0.05);
        if (simple.size() >= 3) {
            shape.push_back(fillsRight ? Reversed(std::move(simple)) : std::move(simple));
        }
    }
    // The result is written only after the last check that can fail, so a false return leaves out
    // as it was.
    out.code = code;
    out.shape = Resolve(shape);
    out.advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    out.ink = BoundsOf(out.shape);
    return true;
}

}  // namespace tools
