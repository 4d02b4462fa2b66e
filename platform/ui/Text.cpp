/*
 * Turns a label's UTF-8 string into textured glyph quads appended to a draw list. Populate handles
 * text under a canvas and PopulateWorld text outside one; each reduces its case to a box in atlas
 * pixels plus a map to the screen, then hands both to Emit for line layout, alignment, outline and
 * fill. Measuring and drawing both get the font from GetFont, which fills a mutable cache from
 * const methods. While enabled, the text is also listed with the scene's UiRenderSystem, which
 * picks out the world-space ones each frame.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UiRenderSystem.h"

namespace platform {

// The cached font members stay out of the data; GetFont rebuilds them from _font.
void Text::Describe(Fields<Text>& f) {
    f.Inherit<Graphic>()
        .Field("_text", &Text::text_)
        .Field("_fontSize", &Text::fontSize_)
        .Field("_alignment", &Text::alignment_)
        .Field("_font", &Text::font_)
        .Field("_outlineColor", &Text::outlineColor_)
        .Field("_outlineWidth", &Text::outlineWidth_)
        .Field("_lineSpacing", &Text::lineSpacing_);
}

namespace {
struct Line {
    std::u32string text;
    float width = 0.0f;
};

// Widths add up advances and kerning exactly as Emit moves its pen, so change both together or
// centred and right-aligned lines drift. Kerning restarts after a newline, and an empty string
// still gives one empty line.
std::vector<Line> SplitLines(const std::u32string& text, FontAtlas& atlas) {
    std::vector<Line> lines(1);
    char32_t previous = 0;
    for (char32_t cp : text) {
        if (cp == U'\n') {
            lines.emplace_back();
            previous = 0;
            continue;
        }
        Line& line = lines.back();
        if (previous != 0) {
            line.width += atlas.Kerning(previous, cp);
        }
        line.width += atlas.GetGlyph(cp).advance;
        line.text.push_back(cp);
        previous = cp;
    }
    return lines;
}

float WorldScale() {
    return Canvas::ScaleFor({Canvas::kReferenceWidth, Canvas::kReferenceHeight}, 0.5f,
                            Screen::Width(), Screen::Height());
}
}  // namespace

void Text::SetFontName(std::string nameOrPath) {
    font_ = std::move(nameOrPath);
}

// Loads again only when the name differs from the last one tried, so a failed load isn't repeated
// every frame. A non-empty name that fails gets the default font; the result can still be null,
// which callers check.
std::shared_ptr<Font> Text::GetFont() const {
    if (!loadTried_ || loadedName_ != font_) {
        loadTried_ = true;
        loadedName_ = font_;
        loaded_ = Font::Load(font_);
        if (!loaded_ && !font_.empty()) {
            loaded_ = Font::Default();
        }
    }
    return loaded_;
}

// Starts at the text's own object, and doesn't look at whether the canvas it finds is enabled.
bool Text::IsWorldSpace() const {
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->ParentObject()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

Vector2 Text::PreferredSize() const {
    auto font = GetFont();
    if (!font) {
        return Vector2(0.0f);
    }
    const float scale = IsWorldSpace() ? WorldScale() : [this] {
        const RectTransform* rt = GetRectTransform();
        const Canvas* canvas = rt != nullptr ? rt->RootCanvas() : nullptr;
        return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    }();
    // Measured at the rounded pixel size, as drawing does, then divided by the scale to return to
    // canvas units. The floor of 1 keeps tiny text measurable.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    return font->Measure(text_, pixelSize, lineSpacing_) / scale;
}

void Text::Populate(UiDrawList& list, const UiNode& node) const {
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * node.canvasScale));
    if (pixelSize < 1) {
        return;
    }
    const Rect box{node.rect.x * node.canvasScale, node.rect.y * node.canvasScale,
                   node.rect.width * node.canvasScale, node.rect.height * node.canvasScale};
    // The canvas scale moves from the map into the box, so glyphs rasterise at that size. With a
    // canvas scale of 2 and a space scale of 2, x = 10 becomes 20 in the box and the map's scale
    // is 1; an extra 1.5 on the element leaves 1.5 in the map.
    const UiSpace toScreen{node.space.scale / node.canvasScale, node.space.offset};
    Emit(list, box, toScreen, pixelSize, node.alpha);
}

void Text::PopulateWorld(UiDrawList& list, const Camera& camera) const {
    const Vector3 screen = camera.WorldToScreenPoint(GetTransform().Position());
    // Written as a negation so that a NaN depth is rejected too.
    if (!(screen.z > camera.NearClipPlane())) {
        return;
    }
    const float scale = WorldScale();
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    if (pixelSize < 1) {
        return;
    }
    const Vector2 at(screen.x, screen.y);
    const float s = GetTransform().LossyScale().x;
    // Scaling about the projected point leaves that point fixed. The box has no size, so alignment
    // decides which part of the block sits on it.
    const UiSpace toScreen = UiSpace{}.ScaledAbout(at, Vector2(s));
    Emit(list, Rect{at.x, at.y, 0.0f, 0.0f}, toScreen, pixelSize,
         UIGroup::AlphaAt(GetGameObject()));
}

void Text::Emit(UiDrawList& list, const Rect& box, const UiSpace& toScreen, int pixelSize,
                float groupAlpha) const {
    if (text_.empty()) {
        return;
    }
    auto font = GetFont();
    if (!font) {
        return;
    }
    const Color fill = DrawColor(groupAlpha);
    if (fill.a <= 0.0f) {
        return;
    }
    FontAtlas& atlas = font->Atlas(pixelSize);
    const std::vector<Line> lines = SplitLines(DecodeUtf8(text_), atlas);
    const float lineHeight = atlas.LineHeight() * lineSpacing_;
    // From the first line's ascender to the last line's descender. With ascender 40, descender
    // -10, line height 50 and three lines this is 50 + 2 * 50 = 150; centred in a box 200 high at
    // y = 0, top is 175 and the baselines are 135, 85 and 35, leaving 25 free at each end.
    const float blockHeight =
        (atlas.Ascender() - atlas.Descender()) + static_cast<float>(lines.size() - 1) * lineHeight;
    // The enum runs row by row: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(alignment_) % 3;
    const int row = std::clamp(static_cast<int>(alignment_) / 3, 0, 2);
    float top = 0.0f;  // the block's top edge
    if (row == 0) {
        top = box.y + box.height;
    } else if (row == 1) {
        top = box.y + (box.height + blockHeight) * 0.5f;
    } else {
        top = box.y + blockHeight;
    }
    // Whole pixels keep unscaled glyphs on the atlas's texel grid.
    const bool snap =
        std::abs(toScreen.scale.x - 1.0f) < 1e-4f && std::abs(toScreen.scale.y - 1.0f) < 1e-4f;
    auto place = [&](const Vector2& p) {
        const Vector2 s = toScreen.Apply(p);
        return snap ? Vector2(std::round(s.x), std::round(s.y)) : s;
    };

    struct Placed {
        Rect rect;
        Vector2 uvMin, uvMax;
    };
    std::vector<Placed> quads;
    float baseline = top - atlas.Ascender();
    for (const Line& line : lines) {
        float pen = box.x;
        if (column == 1) {
            pen = box.x + (box.width - line.width) * 0.5f;
        } else if (column == 2) {
            pen = box.x + box.width - line.width;
        }
        char32_t previous = 0;
        for (char32_t cp : line.text) {
            if (previous != 0) {
                pen += atlas.Kerning(previous, cp);
            }
            const Glyph g = atlas.GetGlyph(cp);
            // Glyphs without pixels, such as spaces, add no quad but still advance the pen.
            if (g.width > 0 && g.height > 0) {
                const Vector2 min = place({pen + static_cast<float>(g.left),
                                           baseline + static_cast<float>(g.top - g.height)});
                const Vector2 size =
                    Vector2(static_cast<float>(g.width), static_cast<float>(g.height)) *
                    toScreen.scale;
                quads.push_back({Rect{min.x, min.y, size.x, size.y}, g.uvMin, g.uvMax});
            }
            pen += g.advance;
            previous = cp;
        }
        baseline -= lineHeight;
    }
    // Reading the texture after every glyph is in keeps the uvs and the pixels in step.
    const std::shared_ptr<Texture2D> texture = atlas.Texture();
    if (outlineWidth_ > 0.0f && outlineColor_.a > 0.0f) {
        Color outline = outlineColor_ * tint_;
        // Fades with the text: the label's own alpha, its tint and its groups.
        outline.a = outlineColor_.a * fill.a;
        // Canvas units to atlas pixels: width 2 at font size 48 drawn at 96 pixels gives 4, hence
        // 16 copies. Each copy repeats every glyph, so ten glyphs cost 160 extra quads.
        const float w =
            outlineWidth_ * (static_cast<float>(pixelSize) / std::max(fontSize_, 1e-4f));
        const int steps = w > 2.0f ? 16 : 8;
        for (int i = 0; i < steps; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
            const Vector2 offset = Vector2(std::cos(angle), std::sin(angle)) * w * toScreen.scale;
            for (const Placed& q : quads) {
                UiDrawList::Quad quad;
                quad.rect =
                    Rect{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height};
                quad.uvMin = q.uvMin;
                quad.uvMax = q.uvMax;
                quad.color = outline;
                list.AddQuad(quad, texture);
            }
        }
    }
    // The fill goes in after all outline copies, so no glyph's outline covers its neighbour's
    // face.
    for (const Placed& q : quads) {
        UiDrawList::Quad quad;
        quad.rect = q.rect;
        quad.uvMin = q.uvMin;
        quad.uvMax = q.uvMax;
        quad.color = fill;
        list.AddQuad(quad, texture);
    }
}

void Text::OnEnable() {
    UiRenderSystem::Ensure(GetScene())->Add(this);
}

void Text::OnDisable() {
    // Only looks the system up, so disabling never creates one. The system holds raw pointers, so
    // this removal must not be skipped.
    if (auto* system = GetScene().GetSystem<UiRenderSystem>()) {
        system->Remove(this);
    }
}

}  // namespace platform
