// The glyph maker on the real font: outlines, faces, walls, widths and fracture pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include <glm/geometric.hpp>

#include "tests/support/TempDir.h"
#include "tools/glyphs/Fracture.h"
#include "tools/glyphs/GlyphAssets.h"

namespace tools {
namespace {

// One glyph set for the whole suite: building it reads the font and makes every mesh.
class GlyphToolTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string path = GlyphFont::FindDefault(SINKHOLE_SOURCE_DIR "/assets");
        if (path.empty()) {
            ADD_FAILURE() << "the game's font is missing from assets/Fonts";
            return;
        }
        font_ = std::make_unique<GlyphFont>();
        set_ = std::make_unique<GlyphSet>();
        std::string error;
        if (!font_->Open(path, &error) || !set_->Build(*font_, GlyphSetOptions{}, &error)) {
            ADD_FAILURE() << error;
            set_.reset();
        }
    }
    static void TearDownTestSuite() {
        set_.reset();
        font_.reset();
    }
    void SetUp() override {
        if (!set_) {
            GTEST_SKIP() << "no glyph set (the suite's set-up failed)";
        }
    }
    static const BuiltGlyph& Glyph(char32_t c) {
        const BuiltGlyph* g = set_->Find(c);
        EXPECT_NE(g, nullptr);
        return *g;
    }

    static std::unique_ptr<GlyphFont> font_;
    static std::unique_ptr<GlyphSet> set_;
};
std::unique_ptr<GlyphFont> GlyphToolTest::font_;
std::unique_ptr<GlyphSet> GlyphToolTest::set_;

Point Centroid(const Contour& c) {
    Point sum{0.0};
    for (const Point& p : c) {
        sum += p;
    }
    return sum / static_cast<double>(c.size());
}

double TriangleArea(const Triangles2D& t) {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const Point a = t.vertices[t.indices[i]];
        const Point b = t.vertices[t.indices[i + 1]];
        const Point c = t.vertices[t.indices[i + 2]];
        sum += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return sum;
}

TEST_F(GlyphToolTest, EightHasOneOutlineAndTwoHolesThatStayOpen) {
    const Shape& eight = Glyph(U'8').shape;
    ASSERT_EQ(eight.size(), 3u);
    int outlines = 0;
    std::vector<Point> holeCentres;
    for (const Contour& c : eight) {
        if (SignedArea2(c) > 0.0) {
            ++outlines;
        } else {
            holeCentres.push_back(Centroid(c));
        }
    }
    EXPECT_EQ(outlines, 1);
    ASSERT_EQ(holeCentres.size(), 2u);
    // The two counters sit one above the other.
    EXPECT_GT(std::abs(holeCentres[0].y - holeCentres[1].y), 0.1);

    const Triangles2D faces = Triangulate(eight);
    ASSERT_FALSE(faces.indices.empty());
    for (const Point& centre : holeCentres) {
        EXPECT_EQ(WindingNumber(eight, centre), 0);
        for (size_t i = 0; i + 2 < faces.indices.size(); i += 3) {
            EXPECT_FALSE(InsideTriangle(centre, faces.vertices[faces.indices[i]],
                                        faces.vertices[faces.indices[i + 1]],
                                        faces.vertices[faces.indices[i + 2]]))
                << "triangle " << i / 3 << " covers the hole at " << centre.x << "," << centre.y;
        }
    }
    // The triangles cover exactly the filled area, counter-clockwise.
    EXPECT_NEAR(TriangleArea(faces), Area(eight), Area(eight) * 1e-6);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The committed glyph assets are this tool's output for the font they were made from; any
// change in how shapes are filled or outlined shows up here first.
TEST_F(GlyphToolTest, WritesTheCommittedAssetsByteForByte) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(set_->Write(dir.Path(), &error)) << error;
    const std::filesystem::path assets = std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        const std::filesystem::path relative = entry.path().lexically_relative(dir.Path());
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(assets / relative))
            << relative << " differs from the committed file";
    }
    // Two styles of every glyph, the fracture pieces and their templates, the number data.
    EXPECT_GT(files, 2 * static_cast<int>(set_->Glyphs().size()));
}

TEST_F(GlyphToolTest, EveryOutlineRunsCounterClockwiseWhateverTheFontsOrientation) {
    for (const BuiltGlyph& g : set_->Glyphs()) {
        EXPECT_GT(Area(g.shape), 0.0) << g.name;
        double largest = 0.0;
        for (const Contour& c : g.shape) {
            largest = std::max(largest, SignedArea2(c));
        }
        EXPECT_GT(largest, 0.0) << g.name << " has no counter-clockwise outline";
    }
}

// Every edge of a closed surface is shared by two triangles that run along it in opposite
// directions; vertices are compared by position because faces and walls keep their own.
void ExpectClosed(const MeshData& mesh, const std::string& name) {
    using Key = std::tuple<long, long, long>;
    auto key = [&](std::uint32_t i) {
        const auto& p = mesh.positions[i];
        return Key{std::lround(p.x * 1e6), std::lround(p.y * 1e6), std::lround(p.z * 1e6)};
    };
    std::map<std::pair<Key, Key>, int> directed;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            const Key a = key(mesh.indices[i + e]);
            const Key b = key(mesh.indices[i + (e + 1) % 3]);
            ++directed[{a, b}];
        }
    }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        const int opposite = back == directed.end() ? 0 : back->second;
        if (count != 1 || opposite != 1) {
            ++open;
        }
    }
    EXPECT_EQ(open, 0) << name << ": " << open << " edges are not shared by exactly two triangles";
    EXPECT_FALSE(mesh.indices.empty()) << name;
}

TEST_F(GlyphToolTest, ExtrusionsAreClosedWithOutwardWalls) {
    for (char32_t c : {U'8', U'0', U'4', U'1', U'+', U'.', U'A', U'Q', U'M'}) {
        const BuiltGlyph& g = Glyph(c);
        ExpectClosed(g.plain, g.name);
        // Wall triangles face away from the filled area: a small step from the middle of one
        // along its facing leaves the glyph, a step back enters it.
        const MeshData& m = g.plain;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const auto& p0 = m.positions[m.indices[i]];
            const auto& p1 = m.positions[m.indices[i + 1]];
            const auto& p2 = m.positions[m.indices[i + 2]];
            const glm::dvec3 n = glm::cross(p1 - p0, p2 - p0);
            if (glm::length(n) < 1e-9 || std::abs(glm::normalize(n).z) > 0.5) {
                continue;
            }
            const glm::dvec3 mid = (p0 + p1 + p2) / 3.0;
            const glm::dvec3 step = glm::normalize(n) * 0.002;
            EXPECT_EQ(WindingNumber(g.shape, Point{mid.x + step.x, mid.y + step.y}), 0)
                << g.name << " wall triangle " << i / 3;
            EXPECT_GT(WindingNumber(g.shape, Point{mid.x - step.x, mid.y - step.y}), 0)
                << g.name << " wall triangle " << i / 3;
        }
    }
    for (const MeshData& piece : Glyph(U'8').pieceMeshes) {
        ExpectClosed(piece, "a piece of 8");
    }
}

TEST_F(GlyphToolTest, DigitsAreAsTallAsAskedAndNarrowGlyphsAreNarrow) {
    const GlyphSetOptions& o = set_->Options();
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        const Box2D box = BoundsOf(Glyph(c).shape);
        EXPECT_NEAR(box.max.y - box.min.y, o.height, o.height * 0.03) << Glyph(c).name;
        // Centred on the origin in height and inside its own advance.
        EXPECT_NEAR(box.max.y + box.min.y, 0.0, o.height * 0.03);
        EXPECT_GE(box.min.x, -Glyph(c).left);
        EXPECT_LE(box.max.x, Glyph(c).right);
    }
    auto width = [](const BuiltGlyph& g) { return g.left + g.right; };
    struct Pair {
        char32_t narrow, wide;
    };
    for (const Pair pair : {Pair{U'1', U'8'}, Pair{U'.', U'1'}, Pair{U'-', U'4'}, Pair{U'I', U'M'},
                            Pair{U'1', U'0'}}) {
        EXPECT_LT(width(Glyph(pair.narrow)), width(Glyph(pair.wide)))
            << Glyph(pair.narrow).name << " vs " << Glyph(pair.wide).name;
    }
    // The outline style is wider by its shell on both sides.
    const BuiltGlyph& eight = Glyph(U'8');
    EXPECT_NEAR(eight.outlineLeft + eight.outlineRight, width(eight) + 2.0 * o.outlineWidth, 1e-9);
}

TEST_F(GlyphToolTest, OutlineShellSurroundsTheGlyphBehindItsFront) {
    const BuiltGlyph& zero = Glyph(U'0');
    const Shape shell = Offset(zero.shape, set_->Options().outlineWidth);
    // Larger than the glyph, and every point of the glyph is inside it, holes shrunk not gone.
    EXPECT_GT(Area(shell), Area(zero.shape) * 1.1);
    for (const Contour& c : zero.shape) {
        for (const Point& p : c) {
            EXPECT_GT(WindingNumber(shell, p), 0);
        }
    }
    EXPECT_EQ(shell.size(), 2u);
    // Shell vertices carry the darker shade, the glyph's own stay white.
    ASSERT_EQ(zero.outlined.colors.size(), zero.outlined.positions.size());
    double darkest = 1.0;
    double frontmost = 1.0;
    for (size_t i = 0; i < zero.outlined.positions.size(); ++i) {
        darkest = std::min(darkest, zero.outlined.colors[i].r);
        if (zero.outlined.colors[i].r < 0.99) {
            frontmost = std::min(frontmost, zero.outlined.positions[i].z);
        }
    }
    EXPECT_NEAR(darkest, set_->Options().outlineShade, 1e-9);
    EXPECT_GT(frontmost, -set_->Options().depth * 0.5 + 0.01);
}

TEST_F(GlyphToolTest, FracturePiecesOfEachDigitCoverItsFace) {
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        const BuiltGlyph& g = Glyph(c);
        EXPECT_GE(g.pieces.size(), 4u) << g.name;
        EXPECT_LE(g.pieces.size(), 8u) << g.name;
        double sum = 0.0;
        for (const Shape& piece : g.pieces) {
            sum += Area(piece);
            EXPECT_EQ(SplitParts(piece).size(), 1u) << g.name << ": a piece in two parts";
        }
        EXPECT_NEAR(sum, Area(g.shape), Area(g.shape) * 0.02) << g.name;
        // No two pieces overlap: a point of one piece is in no other.
        for (size_t i = 0; i < g.pieces.size(); ++i) {
            // The middle of the piece's largest triangle is well inside it.
            const Triangles2D t = Triangulate(g.pieces[i]);
            ASSERT_GE(t.indices.size(), 3u);
            Point inside{0.0};
            double largest = 0.0;
            for (size_t k = 0; k + 2 < t.indices.size(); k += 3) {
                const Triangles2D one{t.vertices,
                                      {t.indices[k], t.indices[k + 1], t.indices[k + 2]}};
                if (TriangleArea(one) > largest) {
                    largest = TriangleArea(one);
                    inside = (t.vertices[t.indices[k]] + t.vertices[t.indices[k + 1]] +
                              t.vertices[t.indices[k + 2]]) /
                             3.0;
                }
            }
            for (size_t j = 0; j < g.pieces.size(); ++j) {
                EXPECT_EQ(WindingNumber(g.pieces[j], inside) > 0, i == j) << g.name;
            }
        }
    }
}

TEST_F(GlyphToolTest, TheSameSeedGivesTheSamePieces) {
    const Shape& five = Glyph(U'5').shape;
    const std::vector<Shape> a = Fracture(five, 3);
    const std::vector<Shape> b = Fracture(five, 3);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(Area(a[i]), Area(b[i]));
    }
}

TEST(GlyphGeometryTest, ClippingAConcaveShapeByAConvexCellKeepsOnlyWhatIsInside) {
    // A "U": a 3 x 3 square with a 1 x 2 notch from the top; the cell is the top half.
    const Shape u{{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}};
    const Contour top{{-1, 2}, {4, 2}, {4, 4}, {-1, 4}};
    const Shape clipped = ClipConvex(u, top);
    // The two prongs become two separate outlines, with no sliver along the cut.
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_NEAR(Area(clipped), 2.0, 1e-9);
    EXPECT_EQ(SplitParts(clipped).size(), 2u);
}

TEST(GlyphGeometryTest, OverlappingOutlinesMergeAndReversedOnesCutHoles) {
    struct Case {
        const char* name;
        Shape shape;
        double area;
        size_t contours;
    };
    const Contour big{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Contour shifted{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    const Contour inner{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    const Case cases[] = {
        {"overlap", {big, shifted}, 28.0, 1},
        {"hole", {big, Reversed(inner)}, 12.0, 2},
        {"same way inside", {big, inner}, 16.0, 1},
    };
    for (const Case& c : cases) {
        const Shape resolved = Resolve(c.shape);
        EXPECT_NEAR(Area(resolved), c.area, 1e-9) << c.name;
        EXPECT_EQ(resolved.size(), c.contours) << c.name;
        EXPECT_NEAR(TriangleArea(Triangulate(c.shape)), c.area, 1e-9) << c.name;
    }
}

}  // namespace
}  // namespace tools
