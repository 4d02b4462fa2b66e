/*
 * Loads font files through FreeType, packs their glyphs into textures on demand and measures text.
 * Font::Load finds a file and shares one Font per requested name; the Font owns the FreeType face
 * and hands out one FontAtlas per pixel size. GetGlyph rasterises a character the first time it is
 * asked for and stores it in the pixel buffer, while Texture uploads that buffer only when it has
 * changed. All atlases of a font share its face, whose current size is global state, so each use
 * sets the size again first.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <system_error>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// FreeType starts on the first call and shuts down with the other statics. A failed start is
// remembered as null and not tried again, and Load then returns null.
FT_Library Library() {
    struct Holder {
        FT_Library library = nullptr;
        Holder() {
            if (FT_Init_FreeType(&library) != 0) {
                Log::Error("[Font.Load] FreeType could not start");
                library = nullptr;
            }
        }
        ~Holder() {
            if (library != nullptr) {
                FT_Done_FreeType(library);
            }
        }
    };
    static Holder holder;
    return holder.library;
}

FT_Face AsFace(void* face) {
    return static_cast<FT_Face>(face);
}

// The game ships its fonts with its data, so the same files draw on every machine.
std::filesystem::path FontFolder() {
    return AssetDatabase::Root() / "Fonts";
}

// Weak entries let a font go once its last user drops it. The key stays behind and is filled again
// by the next Load.
std::map<std::string, std::weak_ptr<Font>>& Cache() {
    static std::map<std::string, std::weak_ptr<Font>> cache;
    return cache;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each step consumes at least one byte per character written, so the byte count is an upper
    // bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // The lead byte gives the number of continuation bytes and the top bits of the code
            // point. For E2 82 AC that is 2 bytes and the value 2; adding six bits at a time gives
            // 0x82 and then 0x20AC, the euro sign.
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A continuation byte with no lead before it, or a byte of F8 and above, which starts
            // no sequence.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The sequence would run past the end of the text, so the rest becomes a single
        // replacement character.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Steps over the lead byte alone, so that the byte which broke the sequence is read
            // afresh: C3 41 gives a replacement character and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

FontAtlas::FontAtlas(void* face, int pixelSize, const std::string& fontName)
    : face_(face), pixelSize_(pixelSize), fontName_(fontName) {
    FT_Face f = AsFace(face_);
    // The metrics below belong to the size last set on the face, so this call has to come first.
    // FreeType gives them in 1/64 pixel.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize_));
    ascender_ = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    descender_ = static_cast<float>(f->size->metrics.descender) / 64.0f;
    lineHeight_ = static_cast<float>(f->size->metrics.height) / 64.0f;
    // Room for about four rows to start with: 32 px starts at 128, 10 px is raised to 64 and 200
    // px is held at 512. Reserve doubles it when needed.
    height_ = std::clamp(pixelSize_ * 4, 64, 512);
    pixels_.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height_) * 4, 0);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        // White even where nothing is drawn, so bilinear filtering at a glyph's edge blends alpha
        // only and brings in no dark fringe.
        pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;  // white, coverage in alpha
    }
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph. Sets x and y to the
// lower left texel only when it returns true, and may enlarge the atlas on the way.
bool FontAtlas::Reserve(int width, int height, int& x, int& y) {
    // A glyph too wide for an empty shelf can't be helped by a new shelf or a taller atlas, so it
    // is turned away before any state changes.
    if (width + 2 * kPadding > kWidth) {
        return false;
    }
    if (shelfX_ + width + kPadding > kWidth) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + kPadding > height_) {
        if (height_ * 2 > kMaxHeight) {
            return false;
        }
        // Rows are kept bottom up, so growing only appends clear rows on top.
        const size_t oldSize = pixels_.size();
        // Only the height grows. The width must stay fixed, since a texel's place in the buffer is
        // row * kWidth + column.
        height_ *= 2;
        pixels_.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(height_) * 4, 0);
        for (size_t i = oldSize; i < pixels_.size(); i += 4) {
            pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
        }
        texture_.reset();  // a new size needs a new texture
        // Existing glyphs keep their texels, but their v coordinates shrink.
        for (auto& [cp, g] : glyphs_) {
            // Texel row 32 is at v 0.25 in a 128 high atlas and at 0.125 in a 256 high one. Copies
            // that GetGlyph returned earlier are not updated, so their v values hold only until
            // the atlas grows.
            g.uvMin.y *= 0.5f;
            g.uvMax.y *= 0.5f;
        }
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

Glyph FontAtlas::GetGlyph(char32_t codepoint) {
    // Failures are stored too, so a character that could not be loaded warns once and is not tried
    // again.
    if (auto found = glyphs_.find(codepoint); found != glyphs_.end()) {
        return found->second;
    }
    Glyph glyph;
    FT_Face f = AsFace(face_);
    // Another atlas of the same font may have left the face at its own size.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize_));
    if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        Log::Warning(Format("[FontAtlas.GetGlyph] {0} has no glyph for U+{1}", fontName_,
                            static_cast<unsigned>(codepoint)));
        return glyphs_[codepoint] = glyph;
    }
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // A space has an advance but no bitmap, so it takes no room in the atlas.
    if (glyph.width > 0 && glyph.height > 0) {
        int x = 0;
        int y = 0;
        if (!Reserve(glyph.width, glyph.height, x, y)) {
            if (!full_) {
                Log::Warning(
                    Format("[FontAtlas.GetGlyph] the {0} px atlas of {1} is full; "
                           "further glyphs are left out",
                           pixelSize_, fontName_));
                full_ = true;
            }
            // The advance is kept, so the text around a glyph that did not fit still has its
            // proper spacing.
            glyph.width = glyph.height = 0;
            return glyphs_[codepoint] = glyph;
        }
        const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
        // Pitch is the distance in bytes between bitmap rows and can exceed the width. A glyph 8
        // rows high placed at y 10 writes its first row to atlas row 17 and its last to row 10.
        for (int row = 0; row < glyph.height; ++row) {
            // Bitmap rows run top down; the atlas runs bottom up.
            const int atlasRow = y + glyph.height - 1 - row;
            const unsigned char* src = bitmap.buffer + static_cast<size_t>(row) * pitch;
            for (int col = 0; col < glyph.width; ++col) {
                pixels_[(static_cast<size_t>(atlasRow) * kWidth + static_cast<size_t>(x + col)) *
                            4 +
                        3] = src[col];
            }
        }
        // Worked out after Reserve, so height_ already includes any growth this glyph caused.
        glyph.uvMin = {static_cast<float>(x) / kWidth, static_cast<float>(y) / height_};
        glyph.uvMax = {static_cast<float>(x + glyph.width) / kWidth,
                       static_cast<float>(y + glyph.height) / height_};
        // The upload waits for Texture, so a run of new glyphs costs one transfer, not one each.
        dirty_ = true;
    }
    return glyphs_[codepoint] = glyph;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    FT_Face f = AsFace(face_);
    if (!FT_HAS_KERNING(f)) {
        return 0.0f;
    }
    // Changes the shared face although the method is const; the distance returned depends on the
    // size set here.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize_));
    FT_Vector delta{};
    // FreeType looks up kerning by glyph index, not by character, hence the two conversions.
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right),
                       FT_KERNING_DEFAULT, &delta) != 0) {
        return 0.0f;
    }
    return static_cast<float>(delta.x) / 64.0f;
}

// Call it after the glyphs of a text have been fetched: GetGlyph may drop the texture when the
// atlas grows, and new pixels reach the texture only here.
std::shared_ptr<Texture2D> FontAtlas::Texture() {
    if (!texture_) {
        texture_ = std::make_shared<Texture2D>(kWidth, height_);
        texture_->SetName(Format("{0} {1}px", fontName_, pixelSize_));
        texture_->SetWrap(WrapMode::Clamp);
        texture_->SetFilter(FilterMode::Bilinear);
        // A new texture starts without the glyphs drawn so far, so the whole buffer must be
        // uploaded.
        dirty_ = true;
    }
    if (dirty_) {
        texture_->SetPixels(pixels_);
        dirty_ = false;
    }
    return texture_;
}

Font::Font(void* face, std::filesystem::path path) : face_(face), path_(std::move(path)) {}

Font::~Font() {
    // The atlases hold the raw face pointer, so they go before the face is released.
    atlases_.clear();
    if (face_ != nullptr) {
        FT_Done_Face(AsFace(face_));
    }
}

const std::vector<std::string>& Font::FallbackFiles() {
    static const std::vector<std::string> files = {"Comfortaa-Bold.ttf", "DejaVuSans-Bold.ttf"};
    return files;
}

std::optional<std::filesystem::path> Font::FindFile(std::string_view nameOrPath) {
    const std::filesystem::path direct(nameOrPath);
    std::error_code ec;
    // Only a name with a folder is tried as it stands. A bare name, or a path that leads to no
    // file, is looked up by file name in the font folder. The error code form reports a failed
    // check as false instead of throwing.
    if (direct.has_parent_path() && std::filesystem::is_regular_file(direct, ec)) {
        return direct;
    }
    const std::filesystem::path shipped = FontFolder() / direct.filename();
    if (std::filesystem::is_regular_file(shipped, ec)) {
        return shipped;
    }
    return std::nullopt;
}

std::shared_ptr<Font> Font::Load(std::string_view nameOrPath) {
    if (nameOrPath.empty()) {
        return Default();
    }
    const std::string key(nameOrPath);
    // Keyed by the text exactly as passed, so a bare name and a full path to the same file give
    // two fonts with separate atlases.
    if (auto cached = Cache()[key].lock()) {
        return cached;
    }
    FT_Library library = Library();
    if (library == nullptr) {
        return nullptr;
    }
    const auto path = FindFile(nameOrPath);
    if (!path) {
        Log::Error(Format("[Font.Load] no font file '{0}' in {1}", key, FontFolder().string()));
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path->string().c_str(), 0, &face) != 0) {
        Log::Error(Format("[Font.Load] FreeType could not read {0}", path->string()));
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font(face, *path));
    // Stored only after success, so a failed load is tried again by the next call.
    Cache()[key] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // FreeType first, so that it outlives the font kept below when statics are torn down.
    Library();
    // Kept alive for the whole run: every label without a font of its own shares it. A miss is
    // not kept, so a run that sets its asset root later still finds the shipped font.
    static std::shared_ptr<Font> font;
    if (!font) {
        for (const std::string& file : FallbackFiles()) {
            // Checked first because Load logs an error for a missing file, and a missing first
            // choice is no error while another fallback remains.
            if (FindFile(file)) {
                font = Load(file);
                if (font) {
                    break;
                }
            }
        }
        static bool reported = false;
        // Texts may ask for the default font over and over; the flag keeps a missing one to a
        // single log entry.
        if (!font && !reported) {
            reported = true;
            Log::Error(
                Format("[Font.Default] neither Comfortaa-Bold nor DejaVuSans-Bold is in "
                       "{0}; texts draw nothing",
                       FontFolder().string()));
        }
    }
    return font;
}

std::string Font::FamilyName() const {
    FT_Face f = AsFace(face_);
    std::string name = f->family_name != nullptr ? f->family_name : "";
    if (f->style_name != nullptr) {
        name += std::string(" ") + f->style_name;
    }
    return name;
}

FontAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so sizes 600 and 2000 share the 512 atlas and 0 uses that of size
    // 1.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = atlases_[pixelSize];
    if (!slot) {
        slot.reset(new FontAtlas(face_, pixelSize, path_.filename().string()));
    }
    return *slot;
}

float Font::MeasureWidth(std::string_view utf8, int pixelSize) {
    return Measure(utf8, pixelSize).x;
}

// Takes advances from the same glyphs that are drawn, so measuring also rasterises new characters
// into the atlas. The width is that of the widest line; empty text measures 0 wide and one line
// high.
Vector2 Font::Measure(std::string_view utf8, int pixelSize, float lineSpacing) {
    FontAtlas& atlas = Atlas(pixelSize);
    float widest = 0.0f;
    float line = 0.0f;
    int lines = 1;
    char32_t previous = 0;
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            // No kerning across a line break: the next line starts without a left neighbour.
            previous = 0;
            ++lines;
            continue;
        }
        if (previous != 0) {
            line += atlas.Kerning(previous, cp);
        }
        line += atlas.GetGlyph(cp).advance;
        previous = cp;
    }
    widest = std::max(widest, line);
    // The first line takes ascender minus descender, and each further one a spaced line height.
    // With 30, -8, a line height of 40 and spacing 1.5, three lines come to 38 + 2 * 60 = 158.
    const float height = (atlas.Ascender() - atlas.Descender()) +
                         static_cast<float>(lines - 1) * atlas.LineHeight() * lineSpacing;
    return {widest, height};
}

}  // namespace platform
