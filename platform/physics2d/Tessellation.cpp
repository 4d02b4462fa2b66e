/*
 * Turns an outline and its openings into counterclockwise triangles. The first path is the outline
 * and the later ones are openings. One overload goes through the thread's TriangulationCache; the
 * other does the work with a given Tessellator: it filters and orients the paths, runs the
 * tessellator, then narrows and filters its output. Problems are collected as text in the result,
 * and several of them do not stop the triangulation.
 */
#include "platform/physics2d/Tessellation.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/Tessellator.h"
#include "platform/physics2d/TriangulationCache.h"

namespace platform {
namespace {

// Has to run before the area check: a NaN area fails the <= comparison and would be accepted.
bool Finite(const std::vector<Vector2>& path) {
    return std::all_of(path.begin(), path.end(),
                       [](const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Twice the signed area of abc, positive when c lies left of a to b: (0,0), (1,0), (0,1) gives 1.
float Cross(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Proper crossings or touching of segments ab and cd.
bool SegmentsMeet(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    // Most pairs are far apart; their boxes tell at once.
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) {
        return false;
    }
    const float d1 = Cross(c, d, a);
    const float d2 = Cross(c, d, b);
    const float d3 = Cross(a, b, c);
    const float d4 = Cross(a, b, d);
    // A proper crossing needs each segment's ends strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    // A zero cross product only puts r on the infinite line, so the box test confirms it lies
    // between p and q.
    auto onSegment = [](const Vector2& p, const Vector2& q, const Vector2& r, float cross) {
        return cross == 0.0f && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) ||
           onSegment(a, b, d, d4);
}

// Compares each pair of edges that are not neighbours, so a triangle is never reported.
bool SelfIntersecting(const std::vector<Vector2>& path) {
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a point by construction.
            if (j == i + 1 || (i == 0 && j == n - 1)) {
                continue;
            }
            if (SegmentsMeet(path[i], path[(i + 1) % n], path[j], path[(j + 1) % n])) {
                return true;
            }
        }
    }
    return false;
}

// False also when one path lies wholly within the other, which is why the caller follows up with
// Inside.
bool PathsMeet(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (SegmentsMeet(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) {
                return true;
            }
        }
    }
    return false;
}

// Counts the edges crossed by a ray towards +x; an odd count means inside. An edge counts only if
// its ends differ in the > test, which skips horizontal edges and so keeps the divisor from being
// zero.
bool Inside(const std::vector<Vector2>& path, const Vector2& p) {
    bool inside = false;
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
        const Vector2& a = path[i];
        const Vector2& b = path[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

// Twice the area, positive for counterclockwise paths: a unit square gives 2 or -2. Summing in
// double limits the loss when large products cancel.
float SignedArea2(const std::vector<Vector2>& path) {
    double sum = 0.0;
    for (size_t i = 0; i < path.size(); ++i) {
        const Vector2& a = path[i];
        const Vector2& b = path[(i + 1) % path.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(sum);
}

Triangulation TriangulatePaths(const std::vector<std::vector<Vector2>>& paths) {
    return TriangulationCache::OfThisThread().Triangulate(paths);
}

Triangulation TriangulatePaths(const std::vector<std::vector<Vector2>>& input,
                               Tessellator& tessellator) {
    Triangulation result;
    std::vector<std::vector<Vector2>> paths;
    for (size_t i = 0; i < input.size(); ++i) {
        const std::string which = i == 0 ? "the outline" : "opening " + std::to_string(i);
        std::vector<Vector2> path = input[i];
        // A closing point equal to the first adds nothing.
        while (path.size() > 1 && path.front() == path.back()) {
            path.pop_back();
        }
        if (path.size() < 3) {
            result.problems.push_back(which + " has fewer than three points");
        } else if (!Finite(path)) {
            result.problems.push_back(which + " has points that are not finite numbers");
        } else if (std::abs(SignedArea2(path)) <= 1e-12f) {
            result.problems.push_back(which + " has no area");
        } else {
            if (SelfIntersecting(path)) {
                result.problems.push_back(which + " crosses itself");
            }
            // The outline is made counterclockwise and openings clockwise, so an opening's winding
            // of -1 cancels the outline's 1 and the positive rule leaves it unfilled.
            const bool ccw = SignedArea2(path) > 0.0f;
            if (ccw != (i == 0)) {
                std::reverse(path.begin(), path.end());
            }
            // A rejected outline returns early, so the front path is the outline here. Openings
            // are not compared with each other.
            if (i > 0 && !paths.empty()) {
                const std::vector<Vector2>& outline = paths.front();
                // Once the edges are known not to meet, testing a single point decides for the
                // whole opening.
                if (PathsMeet(outline, path)) {
                    result.problems.push_back(which + " touches or crosses the outline");
                } else if (!Inside(outline, path.front())) {
                    result.problems.push_back(which + " lies outside the outline");
                }
            }
            paths.push_back(std::move(path));
            continue;
        }
        // A rejected opening is merely left out, and the area it would have cut stays filled.
        if (i == 0) {
            // Without an outline there is nothing to fill.
            return result;
        }
    }
    // Reached only when the input held no paths at all.
    if (paths.empty()) {
        return result;
    }

    for (const auto& path : paths) {
        tessellator.AddContour(path);
    }
    const Tessellator::Result& tessellated =
        tessellator.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    if (tessellated.Failed()) {
        result.problems.push_back("the tessellator rejected the paths (" + tessellated.error + ")");
        return result;
    }
    result.vertices.reserve(tessellated.vertices.size());
    for (const glm::dvec2& v : tessellated.vertices) {
        result.vertices.emplace_back(static_cast<float>(v.x), static_cast<float>(v.y));
    }
    const std::vector<std::uint32_t>& triangles = tessellated.triangles;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::uint32_t a = triangles[t];
        std::uint32_t b = triangles[t + 1];
        std::uint32_t c = triangles[t + 2];
        // Measured on the narrowed float vertices, since a thin triangle can collapse in the
        // conversion from double. Skipped triangles leave their vertices in place, so the indices
        // stay valid.
        const float area = Cross(result.vertices[a], result.vertices[b], result.vertices[c]);
        if (std::abs(area) <= 1e-12f) {
            continue;
        }
        // Swapping two corners reverses the winding, so every triangle kept is counterclockwise.
        if (area < 0.0f) {
            std::swap(b, c);
        }
        result.triangles.insert(result.triangles.end(), {a, b, c});
    }
    return result;
}

}  // namespace platform
