/*
 * Turns closed 2D contours into triangles or boundary loops by driving GLU through its callbacks.
 * AddContour gathers points in one flat array; Run copies them into the result, feeds them to GLU
 * by index, and the callbacks write what GLU finds back into the same result. The GLU handle, the
 * buffers and the result are shared by every run, so a new Run overwrites what the last one
 * returned. The vertex index is the thread through it all: it goes to GLU dressed as a pointer and
 * comes back in the callbacks.
 */
#include "platform/physics2d/Tessellator.h"

#include <GL/glu.h>

#include <cstdint>

namespace platform {

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

// GLU hands each vertex's data pointer back as given; it carries the vertex index, offset by
// one so that no index reads as null.
void* IndexData(size_t index) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1));
}
// Undoes IndexData: index 6 travels as 7 and comes back as 6. A null pointer would wrap round to
// the largest 32-bit index, so only pointers made by IndexData may come here.
std::uint32_t IndexOf(void* data) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data) - 1);
}

// Positive leaves the switch and shares the last return, which also serves a value outside the
// enum.
GLenum ToGlu(WindingRule rule) {
    switch (rule) {
        case WindingRule::Odd:
            return GLU_TESS_WINDING_ODD;
        case WindingRule::NonZero:
            return GLU_TESS_WINDING_NONZERO;
        case WindingRule::Negative:
            return GLU_TESS_WINDING_NEGATIVE;
        case WindingRule::AbsGeqTwo:
            return GLU_TESS_WINDING_ABS_GEQ_TWO;
        case WindingRule::Positive:
            break;
    }
    return GLU_TESS_WINDING_POSITIVE;
}

using Callback = void(CALLBACK*)();

}  // namespace

// The data argument is the Tessellator that Run hands to gluTessBeginPolygon, which is how these
// static functions reach its private members.
struct TessellatorCallbacks {
    static Tessellator& Of(void* data) { return *static_cast<Tessellator*>(data); }

    static void CALLBACK Begin(GLenum, void* data) { Of(data).primitive_.clear(); }
    static void CALLBACK Vertex(void* vertex, void* data) {
        Of(data).primitive_.push_back(IndexOf(vertex));
    }
    // Files the indices gathered since Begin: a boundary becomes a loop of its own, while
    // triangles are appended to one flat list. The remainder of the division by 3 is cut off, so 7
    // indices would add two triangles and drop the last index, keeping the list in whole triples.
    static void CALLBACK End(void* data) {
        Tessellator& t = Of(data);
        Tessellator::Result& r = t.result_;
        if (t.output_ == Tessellator::Output::Boundary) {
            r.boundaries.push_back(t.primitive_);
        } else {
            // With an edge-flag callback GLU gives separate triangles only, never fans or strips.
            r.triangles.insert(
                r.triangles.end(), t.primitive_.begin(),
                t.primitive_.end() - static_cast<std::ptrdiff_t>(t.primitive_.size() % 3));
        }
        t.primitive_.clear();
    }
    static void CALLBACK EdgeFlag(GLboolean, void*) {}
    static void CALLBACK Combine(GLdouble coords[3], void* /*neighbours*/[4],
                                 GLfloat /*weights*/[4], void** out, void* data) {
        std::vector<glm::dvec2>& vertices = Of(data).result_.vertices;
        // Run has already put every input point into vertices, so the new point takes the next
        // free index: with 8 input points the first crossing becomes 8.
        vertices.emplace_back(coords[0], coords[1]);
        *out = IndexData(vertices.size() - 1);
    }
    // Keeps the first error only; later ones leave the text alone. The text must not be empty,
    // because Failed() goes by that.
    static void CALLBACK Error(GLenum code, void* data) {
        std::string& error = Of(data).result_.error;
        if (error.empty()) {
            const auto* text = reinterpret_cast<const char*>(gluErrorString(code));
            error = text != nullptr ? text : "GLU error " + std::to_string(code);
        }
    }
};

// A failed gluNewTess is not reported here; the null handle stays and Run turns it into an error.
Tessellator::Tessellator() : tess_(gluNewTess()) {
    if (tess_ == nullptr) {
        return;
    }
    using C = TessellatorCallbacks;
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&C::Begin));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&C::Vertex));
    gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&C::End));
    // GLU needs this callback to make a vertex where edges cross; without it such input ends in an
    // error.
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&C::Combine));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&C::Error));
    // A fixed normal keeps +z as the side the contours are seen from. Left to itself GLU would
    // work out a normal from the points and could flip the winding, which the Positive and
    // Negative rules depend on.
    gluTessNormal(tess_, 0.0, 0.0, 1.0);
}

Tessellator::~Tessellator() {
    if (tess_ != nullptr) {
        gluDeleteTess(tess_);
    }
}

// Must run before the contour's points are appended, since the end is counted from the present
// size. After a contour of 4 points the array holds 12 numbers, so one of 3 points ends at 12 / 3
// + 3 = 7.
void Tessellator::BeginContour(size_t count) {
    coordinates_.reserve(coordinates_.size() + 3 * count);
    contourEnds_.push_back(coordinates_.size() / 3 + count);
}

void Tessellator::AddContour(std::span<const glm::dvec2> points) {
    BeginContour(points.size());
    for (const glm::dvec2& p : points) {
        coordinates_.insert(coordinates_.end(), {p.x, p.y, 0.0});
    }
}

void Tessellator::AddContour(std::span<const Vector2> points) {
    BeginContour(points.size());
    for (const Vector2& p : points) {
        coordinates_.insert(coordinates_.end(),
                            {static_cast<double>(p.x), static_cast<double>(p.y), 0.0});
    }
}

const Tessellator::Result& Tessellator::Run(WindingRule rule, Output output) {
    result_.vertices.clear();
    result_.triangles.clear();
    result_.boundaries.clear();
    result_.error.clear();
    output_ = output;
    primitive_.clear();
    const size_t count = coordinates_.size() / 3;
    // The copy comes before GLU runs so that index i means the same point in the input and the
    // result, and crossings land behind all of them.
    for (size_t i = 0; i < count; ++i) {
        result_.vertices.emplace_back(coordinates_[3 * i], coordinates_[3 * i + 1]);
    }
    if (tess_ == nullptr) {
        result_.error = "the GLU tessellator could not be created";
    } else {
        // The edge-flag callback keeps GLU to separate triangles. Boundaries go without it, as
        // it would also turn off GLU's quick path for single convex contours.
        gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA,
                        output == Output::Triangles
                            ? reinterpret_cast<Callback>(&TessellatorCallbacks::EdgeFlag)
                            : nullptr);
        gluTessProperty(tess_, GLU_TESS_WINDING_RULE, ToGlu(rule));
        gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY,
                        output == Output::Boundary ? GL_TRUE : GL_FALSE);
        gluTessBeginPolygon(tess_, this);
        size_t begin = 0;
        for (const size_t end : contourEnds_) {
            // A skipped contour still moves begin forward, so later contours keep their true
            // indices: after a 2-point contour the next one starts at 2.
            if (end - begin >= 3) {
                gluTessBeginContour(tess_);
                for (size_t i = begin; i < end; ++i) {
                    gluTessVertex(tess_, &coordinates_[3 * i], IndexData(i));
                }
                gluTessEndContour(tess_);
            }
            begin = end;
        }
        // GLU reads the coordinates and calls back up to this point, so coordinates_ must not grow
        // or be cleared earlier.
        gluTessEndPolygon(tess_);
    }
    // Cleared after a failure too, so bad contours don't leak into the next run; clear() keeps the
    // memory for reuse.
    coordinates_.clear();
    contourEnds_.clear();
    // GLU may have delivered some output before the error, and a partial mesh must not look like a
    // result.
    if (result_.Failed()) {
        result_.vertices.clear();
        result_.triangles.clear();
        result_.boundaries.clear();
    }
    return result_;
}

}  // namespace platform
