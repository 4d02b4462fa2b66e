#pragma once
// Flat shapes made of closed contours, filled where the winding number is positive: outlines
// run counter-clockwise, holes clockwise, so the filled area is always on a contour's left.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace tools {

using Point = glm::dvec2;
using Contour = std::vector<Point>;
using Shape = std::vector<Contour>;

struct Triangles2D {
    std::vector<Point> vertices;
    std::vector<std::uint32_t> indices;  // counter-clockwise triples
};

// Twice the signed area; positive for counter-clockwise contours.
double SignedArea2(const Contour& contour);
double Area(const Shape& shape);
Contour Reversed(Contour contour);

// The boundary of the region of positive winding: overlaps merged, crossings split, outlines
// counter-clockwise and holes clockwise, tiny contours and repeated points dropped.
Shape Resolve(const Shape& shape);
// Triangles covering the region of positive winding.
Triangles2D Triangulate(const Shape& shape);

// Grows the filled region by `distance` (round outer corners), resolved.
Shape Offset(const Shape& shape, double distance, double maxArcStep = 0.3);

// The part of the shape inside a convex counter-clockwise polygon, resolved.
Shape ClipConvex(const Shape& shape, const Contour& convex);

// Drops points closer than `minDistance` to the previous kept one and points that lie on a
// straight line with their neighbours (within `tolerance`).
Contour Simplify(const Contour& contour, double minDistance, double tolerance);

struct Box2D {
    Point min{0.0};
    Point max{0.0};
    bool empty = true;
    void Add(const Point& p);
};
Box2D BoundsOf(const Shape& shape);

bool InsideTriangle(const Point& p, const Point& a, const Point& b, const Point& c);

}  // namespace tools
