#pragma once
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// How the fragment stage shapes a quad: plain, or cut to a signed-distance shape with a one
// pixel soft edge.
enum class UiShapeMode { Plain = 0, RoundedRectangle = 1, Circle = 2 };

struct UiVertex {
    Vector2 position;  // screen pixels
    Vector2 uv;
    Vector4 color;
    Vector2 local;  // pixels from the shape's centre
    Vector4 shape;  // half size x, half size y, corner radius, mode
};
static_assert(sizeof(UiVertex) == sizeof(float) * 14, "the GL path reads 14 floats a vertex");

// A run of triangles sharing one texture (null: white).
struct UiDrawCommand {
    std::shared_ptr<Texture2D> texture;
    int firstVertex = 0;
    int vertexCount = 0;
};

// Everything the UI draws in one frame, back to front.
struct UiDrawList {
    int width = 0;
    int height = 0;
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;

    struct Quad {
        Rect rect;  // screen pixels
        Vector2 uvMin{0.0f};
        Vector2 uvMax{1.0f};
        Color color = Color::White;
        UiShapeMode mode = UiShapeMode::Plain;
        float radius = 0.0f;  // pixels
    };
    void AddQuad(const Quad& quad, const std::shared_ptr<Texture2D>& texture);
    int QuadCount() const { return static_cast<int>(vertices.size() / 6); }
    void Clear() {
        vertices.clear();
        commands.clear();
    }
};

}  // namespace platform
