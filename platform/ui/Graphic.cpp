/*
 * Holds what drawable UI elements share, their final colour, screen rect and default hit test, and
 * builds the vertex list that the backend draws. A graphic's Populate hands quads to AddQuad,
 * which expands them into triangles and groups neighbours by texture.
 */
#include "platform/ui/Graphic.h"

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// The tint is not listed, so it is runtime state and starts out white.
void Graphic::Describe(Fields<Graphic>& f) {
    f.Field("_color", &Graphic::color_).Field("_raycastTarget", &Graphic::raycastTarget_);
}

Color Graphic::DrawColor(float groupAlpha) const {
    // The alphas multiply as well: colour 0.8, tint 0.5 and group 0.5 give 0.2.
    Color c = color_ * tint_;
    c.a *= groupAlpha;
    return c;
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
    // Climbs the parents on each call, whereas HitTest uses the node's ready-made rect and space.
    Rect rect;
    UiSpace space;
    RectTransform::Resolve(GetTransform(), rect, space);
    return space.Apply(rect);
}

bool Graphic::HitTest(const Vector2& screenPoint, const UiNode& node) const {
    return node.space.Apply(node.rect).Contains(screenPoint);
}

void UiDrawList::AddQuad(const Quad& q, const std::shared_ptr<Texture2D>& texture) {
    // Compares with the last command only, which keeps the draw order: textures A, B, A make three
    // commands, while A, A, B make two.
    if (commands.empty() || commands.back().texture != texture) {
        commands.push_back(UiDrawCommand{texture, static_cast<int>(vertices.size()), 0});
    }
    const Vector2 half = q.rect.Size() * 0.5f;
    // Packed as the fragment shader reads it: half size in xy, radius in z, mode in w.
    const Vector4 shape(half.x, half.y, q.radius, static_cast<float>(q.mode));
    const Vector4 color = q.color.ToVector4();
    // The local position runs from minus to plus half the size, so a quad 100 wide spans -50 to 50
    // and the shader measures its distance from the centre.
    auto corner = [&](float fx, float fy) {
        return UiVertex{
            {q.rect.x + q.rect.width * fx, q.rect.y + q.rect.height * fy},
            {q.uvMin.x + (q.uvMax.x - q.uvMin.x) * fx, q.uvMin.y + (q.uvMax.y - q.uvMin.y) * fy},
            color,
            {(fx - 0.5f) * q.rect.width, (fy - 0.5f) * q.rect.height},
            shape};
    };
    // Corners run counter-clockwise from the bottom left; the two triangles share the diagonal
    // a-c.
    const UiVertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
    commands.back().vertexCount += 6;
}

}  // namespace platform
