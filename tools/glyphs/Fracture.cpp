/*
 * Cuts a flat shape into pieces by scattering seed points on it and giving each seed the region
 * nearest to it. Each region starts as a frame around the whole shape and is trimmed by CutConvex
 * against every other seed. The shape is then clipped to the region, and SplitParts separates what
 * is left into connected parts. WindingNumber decides both whether a seed lies on the shape and
 * which outline a hole belongs to. All of this relies on outlines having positive signed area and
 * holes running the other way.
 */
#include "tools/glyphs/Fracture.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/geometric.hpp>

namespace tools {

namespace {

// Keeps the part of a convex polygon where dot(p - origin, direction) <= 0.
Contour CutConvex(const Contour& polygon, const Point& origin, const Point& direction) {
    Contour out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        const double dp = glm::dot(p - origin, direction);
        const double dq = glm::dot(q - origin, direction);
        if (dp <= 0.0) {
            out.push_back(p);
        }
        // The edge changes sides here, so dp and dq differ and the division is defined. With dp =
        // -1 and dq = 3 the factor is -1 / -4 = 0.25, a quarter of the way from p to q.
        if ((dp <= 0.0) != (dq <= 0.0)) {
            out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
    }
    return out;
}

}  // namespace

// Counts the edges that a ray from p towards +x crosses: plus one going up, minus one going down.
// A hole thus cancels its outline and gives 0 inside it. The half-open height tests count a corner
// level with p once, not twice.
int WindingNumber(const Shape& shape, const Point& p) {
    int winding = 0;
    for (const Contour& c : shape) {
        for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            const Point& a = c[j];
            const Point& b = c[i];
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y && b.y > p.y && side > 0.0) {
                ++winding;
            } else if (a.y > p.y && b.y <= p.y && side < 0.0) {
                --winding;
            }
        }
    }
    return winding;
}

// Outlines are collected first, so each hole can be tested against all of them whatever the
// contour order. The list of parts no longer grows in the second pass, which keeps the owner
// pointer valid.
std::vector<Shape> SplitParts(const Shape& shape) {
    std::vector<Shape> parts;
    std::vector<const Contour*> holes;
    for (const Contour& c : shape) {
        if (SignedArea2(c) > 0.0) {
            parts.push_back({c});
        } else {
            holes.push_back(&c);
        }
    }
    for (const Contour* hole : holes) {
        // A hole belongs to the smallest outline around it.
        Shape* owner = nullptr;
        double ownerArea = 0.0;
        for (Shape& part : parts) {
            const double area = SignedArea2(part.front());
            // The probe lies a thousandth along the hole's first edge, so a corner shared with an
            // outline does not decide the test. Only the part's outline is passed, as holes
            // already added would change the winding. If outlines of area 100 and 20 both surround
            // the hole, the one of 20 gets it.
            if (WindingNumber({part.front()}, (*hole)[0] * 0.999 + (*hole)[1] * 0.001) > 0 &&
                (owner == nullptr || area < ownerArea)) {
                owner = &part;
                ownerArea = area;
            }
        }
        if (owner != nullptr) {
            owner->push_back(*hole);
        }
    }
    return parts;
}

std::vector<Shape> Fracture(const Shape& shape, unsigned seed, int minPieces, int maxPieces) {
    const Box2D box = BoundsOf(shape);
    if (box.empty) {
        return {};
    }
    const double total = Area(shape);
    const Point pad = (box.max - box.min) * 0.05 + 1e-6;
    const Contour frame{{box.min.x - pad.x, box.min.y - pad.y},
                        {box.max.x + pad.x, box.min.y - pad.y},
                        {box.max.x + pad.x, box.max.y + pad.y},
                        {box.min.x - pad.x, box.max.y + pad.y}};
    // One generator serves all attempts, so each draws new points while the whole run still
    // repeats for the same seed. The standard leaves the distribution's algorithm open, so another
    // standard library may give other pieces.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ux(box.min.x, box.max.x);
    std::uniform_real_distribution<double> uy(box.min.y, box.max.y);
    std::vector<Shape> best;
    // Cells can split a stroke into several parts; a few tries find a count in range.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // With minPieces 4 the attempts use 3, 4, 5, 3 and so on. Starting one below leaves room
        // for a cell that yields several parts.
        const int seedCount = std::max(2, minPieces - 1 + attempt % 3);
        std::vector<Point> seeds;
        // The guard ends the search when the shape has no room for more seeds, and the attempt
        // goes on with those found.
        for (int guard = 0; static_cast<int>(seeds.size()) < seedCount && guard < 10000; ++guard) {
            const Point p{ux(random), uy(random)};
            // Seeds on the glyph itself and apart from each other make even pieces.
            const double spacing = 0.3 * std::sqrt(total / seedCount);
            const bool apart = std::all_of(seeds.begin(), seeds.end(), [&](const Point& s) {
                return glm::distance(s, p) > spacing;
            });
            if (apart && WindingNumber(shape, p) > 0) {
                seeds.push_back(p);
            }
        }
        std::vector<Shape> pieces;
        for (size_t i = 0; i < seeds.size(); ++i) {
            Contour cell = frame;
            for (size_t j = 0; j < seeds.size() && cell.size() >= 3; ++j) {
                if (j != i) {
                    // Cuts along the line halfway between the two seeds and keeps the side of seed
                    // i. For seeds at (0,0) and (2,0), that is x <= 1.
                    cell = CutConvex(cell, (seeds[i] + seeds[j]) * 0.5, seeds[j] - seeds[i]);
                }
            }
            if (cell.size() < 3) {
                continue;
            }
            for (Shape& part : SplitParts(ClipConvex(shape, cell))) {
                // Crumbs too small to see are dropped.
                if (Area(part) > total * 0.004) {
                    pieces.push_back(std::move(part));
                }
            }
        }
        const int count = static_cast<int>(pieces.size());
        if (count >= minPieces && count <= maxPieces) {
            return pieces;
        }
        // Keeps the attempt nearest the middle of the range; a tie keeps the earlier one. For 4 to
        // 8 the middle is 6, so 3 pieces beat 10.
        if (best.empty() ||
            std::abs(count - (minPieces + maxPieces) / 2) <
                std::abs(static_cast<int>(best.size()) - (minPieces + maxPieces) / 2)) {
            best = std::move(pieces);
        }
    }
    return best;
}

}  // namespace tools
