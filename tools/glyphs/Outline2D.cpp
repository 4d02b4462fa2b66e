/*
 * Geometry on closed contours, built around a shared tessellator that applies the positive winding
 * rule. Resolve takes the region's boundary from it and Triangulate its triangles. Offset and
 * ClipConvex first make rough contours that may overlap or fold back, then leave the cleaning up
 * to Resolve. Orientation carries meaning throughout: the fill lies on the left of a contour, so
 * reversing one changes what is filled. The remaining functions measure, thin or test points and
 * contours without the tessellator.
 */
#include "tools/glyphs/Outline2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/physics2d/Tessellator.h"

namespace tools {
namespace {

// One tessellator per thread, reused by every call.
platform::Tessellator& SharedTessellator() {
    // Tessellate returns a reference obtained from this reused object, so Resolve and Triangulate
    // copy what they need into their own results before returning.
    thread_local platform::Tessellator tessellator;
    return tessellator;
}

// The shape through the tessellator by the positive winding rule.
const platform::Tessellator::Result& Tessellate(const Shape& shape,
                                                platform::Tessellator::Output output) {
    platform::Tessellator& t = SharedTessellator();
    for (const Contour& c : shape) {
        t.AddContour(c);
    }
    return t.Run(platform::WindingRule::Positive, output);
}

double Cross(const Point& a, const Point& b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

double SignedArea2(const Contour& contour) {
    double sum = 0.0;
    // Starting j at the last point includes the closing edge. For an empty contour the subtraction
    // wraps around, but the loop never runs and the sum is 0.
    for (size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        sum += Cross(contour[j], contour[i]);
    }
    return sum;
}

// Clockwise holes count negative, so a 4 by 4 square with a 2 by 2 hole gives (32 - 8) * 0.5 = 12.
// Overlapping contours would be counted twice.
double Area(const Shape& shape) {
    double sum = 0.0;
    for (const Contour& c : shape) {
        sum += SignedArea2(c);
    }
    return sum * 0.5;
}

Contour Reversed(Contour contour) {
    std::reverse(contour.begin(), contour.end());
    return contour;
}

Contour Simplify(const Contour& contour, double minDistance, double tolerance) {
    Contour kept;
    for (const Point& p : contour) {
        if (kept.empty() || glm::distance(kept.back(), p) >= minDistance) {
            kept.push_back(p);
        }
    }
    // The first pass compares each point only with the one kept before it, so the end of the
    // contour can still crowd its start across the closing edge.
    while (kept.size() > 1 && glm::distance(kept.front(), kept.back()) < minDistance) {
        kept.pop_back();
    }
    // Straight runs need no middle points; repeat until nothing changes.
    bool changed = true;
    // Stops at three points so that thinning cannot reduce a triangle to a line.
    while (changed && kept.size() > 3) {
        changed = false;
        for (size_t i = 0; i < kept.size() && kept.size() > 3; ++i) {
            const Point& a = kept[(i + kept.size() - 1) % kept.size()];
            const Point& b = kept[i];
            const Point& c = kept[(i + 1) % kept.size()];
            const double length = glm::distance(a, c);
            // The cross product divided by the length of a-c is the distance of b from that line.
            // The dot product must be positive, so the tip of a spike that doubles back on itself
            // is kept.
            if (length > 0.0 && std::abs(Cross(b - a, c - a)) / length < tolerance &&
                glm::dot(b - a, c - b) > 0.0) {
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return kept;
}

Shape Resolve(const Shape& shape) {
    const auto& t = Tessellate(shape, platform::Tessellator::Output::Boundary);
    Shape out;
    for (const std::vector<std::uint32_t>& loop : t.boundaries) {
        Contour c;
        for (std::uint32_t i : loop) {
            c.push_back(t.vertices[i]);
        }
        // Loops with fewer than three points or practically no area enclose nothing and are left
        // out.
        if (c.size() >= 3 && std::abs(SignedArea2(c)) > 1e-12) {
            out.push_back(std::move(c));
        }
    }
    return out;
}

Triangles2D Triangulate(const Shape& shape) {
    const auto& t = Tessellate(shape, platform::Tessellator::Output::Triangles);
    Triangles2D out;
    out.vertices = t.vertices;
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
        const std::uint32_t a = t.triangles[i], b = t.triangles[i + 1], c = t.triangles[i + 2];
        const double cross =
            Cross(out.vertices[b] - out.vertices[a], out.vertices[c] - out.vertices[a]);
        // This drops triangles that repeat an index, not ones whose three distinct vertices merely
        // lie on a line.
        if (a == b || b == c || a == c) {
            continue;
        }
        // Zero-area triangles along straight runs stay: they keep the surface closed.
        if (cross >= 0.0) {
            out.indices.insert(out.indices.end(), {a, b, c});
        } else {
            out.indices.insert(out.indices.end(), {a, c, b});
        }
    }
    return out;
}

// Moves each edge to its right by the distance and joins the moved edges at the corners. Outlines
// grow and clockwise holes shrink by the same rule. Neighbouring points must differ, as the edge
// directions are normalized.
Shape Offset(const Shape& shape, double distance, double maxArcStep) {
    Shape raw;
    for (const Contour& c : shape) {
        const size_t n = c.size();
        if (n < 3) {
            continue;
        }
        Contour grown;
        for (size_t i = 0; i < n; ++i) {
            const Point& prev = c[(i + n - 1) % n];
            const Point& p = c[i];
            const Point& next = c[(i + 1) % n];
            const Point d1 = glm::normalize(p - prev);
            const Point d2 = glm::normalize(next - p);
            // Away from the filled area is to the right of the direction of travel.
            const Point n1{d1.y, -d1.x};
            const Point n2{d2.y, -d2.x};
            const double turn = std::atan2(Cross(d1, d2), glm::dot(d1, d2));
            if (std::abs(turn) <= maxArcStep) {
                // A gentle bend, as along a flattened curve: one mitred point.
                const Point bisector = glm::normalize(n1 + n2);
                // Dividing by the cosine of half the turn keeps the moved edges at the full
                // distance. At a turn of 0.3 the point moves out by about 1.011 times the
                // distance.
                grown.push_back(p + bisector * (distance / std::cos(turn * 0.5)));
            } else if (turn > 0.0) {
                // A sharp convex corner: a round cap between the two offset edges.
                const double a1 = std::atan2(n1.y, n1.x);
                double a2 = std::atan2(n2.y, n2.x);
                // Turning left turns the outward normal counter-clockwise.
                while (a2 < a1) {
                    a2 += 2.0 * std::numbers::pi;
                }
                // A square corner at the default step of 0.3 gives ceil(1.571 / 0.3) = 6 steps and
                // so 7 points, both ends included.
                const int steps = std::max(1, static_cast<int>(std::ceil((a2 - a1) / maxArcStep)));
                for (int s = 0; s <= steps; ++s) {
                    const double a = a1 + (a2 - a1) * s / steps;
                    grown.push_back(p + distance * Point{std::cos(a), std::sin(a)});
                }
            } else {
                // A concave corner: through the corner itself; the union removes the overlap.
                grown.push_back(p + distance * n1);
                grown.push_back(p);
                grown.push_back(p + distance * n2);
            }
        }
        raw.push_back(std::move(grown));
    }
    // The original keeps every part covered where the offset loops fold back.
    for (const Contour& c : shape) {
        // Holes still work with both sets present. Between the old and the shrunken hole the
        // winding is 1 + 1 - 1 = 1, which is filled; inside the shrunken hole it is 1 + 1 - 1 - 1
        // = 0, which stays open.
        raw.push_back(c);
    }
    Shape out;
    for (const Contour& c : Resolve(raw)) {
        Contour simple = Simplify(c, distance * 0.05, distance * 0.01);
        if (simple.size() >= 3) {
            out.push_back(std::move(simple));
        }
    }
    return out;
}

// Cuts each contour by one polygon edge after another, feeding the output of one cut into the
// next. The polygon must be convex and counter-clockwise, because inside means left of or on every
// edge.
Shape ClipConvex(const Shape& shape, const Contour& convex) {
    Shape clipped;
    for (const Contour& subject : shape) {
        Contour output = subject;
        for (size_t e = 0; e < convex.size() && !output.empty(); ++e) {
            const Point& a = convex[e];
            const Point& b = convex[(e + 1) % convex.size()];
            auto inside = [&](const Point& p) { return Cross(b - a, p - a) >= 0.0; };
            Contour input = std::move(output);
            output.clear();
            for (size_t i = 0; i < input.size(); ++i) {
                const Point& p = input[i];
                const Point& q = input[(i + 1) % input.size()];
                const bool pIn = inside(p);
                const bool qIn = inside(q);
                if (pIn) {
                    output.push_back(p);
                }
                if (pIn != qIn) {
                    const double dp = Cross(b - a, p - a);
                    const double dq = Cross(b - a, q - a);
                    // The signed distances give the crossing point: dp = 3 and dq = -1 put it 3 /
                    // 4 of the way from p to q. One point is inside and the other outside, so the
                    // divisor is not zero.
                    output.push_back(p + (q - p) * (dp / (dp - dq)));
                }
            }
        }
        if (output.size() >= 3) {
            clipped.push_back(std::move(output));
        }
    }
    // Clipping a concave contour leaves edges running back and forth along the cut; resolving
    // by winding drops them.
    return Resolve(clipped);
}

void Box2D::Add(const Point& p) {
    // The first point sets both corners; merging it with the initial zeros would pull the origin
    // into the box.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Box2D BoundsOf(const Shape& shape) {
    Box2D box;
    for (const Contour& c : shape) {
        for (const Point& p : c) {
            box.Add(p);
        }
    }
    return box;
}

// The point is inside when it does not lie left of one edge and right of another. This works for
// either orientation and counts points on the border as inside.
bool InsideTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    const double d1 = Cross(b - a, p - a);
    const double d2 = Cross(c - b, p - b);
    const double d3 = Cross(a - c, p - c);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace tools
