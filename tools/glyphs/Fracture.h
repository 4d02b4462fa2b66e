#pragma once
// Breaking a flat shape into a few pieces along the cells of scattered seed points.
#include <vector>

#include "tools/glyphs/Outline2D.h"

namespace tools {

// Winding number of the contours around p.
int WindingNumber(const Shape& shape, const Point& p);

// The connected parts of a resolved shape, each an outline with the holes inside it.
std::vector<Shape> SplitParts(const Shape& shape);

// Between minPieces and maxPieces parts (when the shape allows) that together cover the shape;
// the same seed gives the same pieces.
std::vector<Shape> Fracture(const Shape& shape, unsigned seed, int minPieces = 4,
                            int maxPieces = 8);

}  // namespace tools
