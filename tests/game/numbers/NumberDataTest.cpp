// The committed glyph sets load in full, and the data side answers lookups without crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/numbers/NumberData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"

namespace {

// Points the asset database at the source tree's assets folder before each test, so the settings
// paths used below resolve no matter where the test binary runs.
class NumberDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    }
};

struct Style {
    const char* path;
    OutlineType type;
};
// Each path is paired with the outline type its set must report, so two files swapped by mistake
// would fail the type check.
const Style kStyles[] = {{"Settings/NumberData/None", OutlineType::None},
                         {"Settings/NumberData/Outline", OutlineType::Outline}};

// Area of the triangles whose winding faces `axis`.
float FaceArea(const platform::Mesh& mesh, const platform::Vector3& axis) {
    const auto& v = mesh.Vertices();
    const auto t = mesh.Triangles();
    float sum = 0.0f;
    // Indices are read in threes, and the bound i + 2 drops an incomplete triple at the end
    // instead of reading past it.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product of two edges points along the winding normal and is twice the
        // triangle's area long: legs of 1 and 1 at a right angle give length 1 and area 0.5.
        const platform::Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const float length = glm::length(n);
        // The length test comes first because a degenerate triangle would divide by zero. The
        // 0.999 limit admits normals within about 2.6 degrees of the axis, so back faces and side
        // walls are left out.
        if (length > 0.0f && glm::dot(n / length, axis) > 0.999f) {
            sum += length * 0.5f;
        }
    }
    return sum;
}

TEST_F(NumberDataTest, BothStylesLoadEveryGlyphWithItsWidth) {
    for (const Style& style : kStyles) {
        // A new capture for each style, made before the load, keeps one style's messages out of
        // the other's check.
        platform::LogCapture log;
        auto data = platform::AssetDatabase::LoadSettings<NumberData>(style.path);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.Lines().empty()) << style.path << ": " << log.Lines().front().text;
        EXPECT_EQ(data->outlineType(), style.type);
        EXPECT_FLOAT_EQ(data->fractureMass(), 1.0f);
        ASSERT_EQ(data->DigitCount(), 10);
        ASSERT_EQ(data->AlphabetCount(), 26);
        ASSERT_EQ(data->SymbolCount(), 3);
        // These 39 characters are the 10 digits, 3 symbols and 26 letters counted above, now
        // looked up by character.
        for (char c : std::string("0123456789-+.ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            const NumberData::Glyph glyph = data->FindGlyph(c);
            // A fatal check, since the lines below dereference the mesh.
            ASSERT_TRUE(glyph.found) << style.path << " '" << c << "'";
            ASSERT_NE(glyph.mesh, nullptr);
            EXPECT_GT(glyph.mesh->VertexCount(), 0) << c;
            EXPECT_EQ(glyph.mesh->Normals().size(), glyph.mesh->Vertices().size()) << c;
            EXPECT_GT(glyph.width.Left(), 0.0f) << c;
            EXPECT_GT(glyph.width.Right(), 0.0f) << c;
            // The mesh stays inside the extents the width gives it.
            const platform::Bounds& b = glyph.mesh->GetBounds();
            EXPECT_GE(b.Min().x, -glyph.width.Left() - 1e-3f) << c;
            EXPECT_LE(b.Max().x, glyph.width.Right() + 1e-3f) << c;
        }
        EXPECT_EQ(data->GetFractureMeshObject(8).path, "Prefabs/Fractures/Digit8");
        EXPECT_TRUE(platform::AssetDatabase::Exists(data->GetFractureMeshObject(8).path));
    }
}

TEST_F(NumberDataTest, AccessorsFollowDigitsSymbolsAndWrappingLetters) {
    auto data = platform::AssetDatabase::LoadSettings<NumberData>("Settings/NumberData/None");
    EXPECT_EQ(data->GetMesh(7), data->FindGlyph('7').mesh);
    EXPECT_EQ(data->GetSymbolMesh(NumberData::SymbolType::Minus), data->FindGlyph('-').mesh);
    EXPECT_EQ(data->GetSymbolMesh(NumberData::SymbolType::Dot), data->FindGlyph('.').mesh);
    EXPECT_EQ(data->GetAlphabetMesh(10), data->FindGlyph('K').mesh);
    // Letter indices start at 0 for A and wrap at 26: 38 becomes 12, which is M.
    EXPECT_EQ(data->GetAlphabetMesh(26 + 12), data->FindGlyph('M').mesh);
    // Negative indices wrap as well, so -1 is Z. A bare C++ remainder would leave -1 and index
    // outside the set.
    EXPECT_EQ(data->GetAlphabetMesh(-1), data->FindGlyph('Z').mesh);
    EXPECT_FLOAT_EQ(data->GetAlphabetWidth(26 + 1).Right(), data->FindGlyph('B').width.Right());
    EXPECT_EQ(data->FindGlyph('k').mesh, data->FindGlyph('K').mesh);
    // Real widths: a one is narrower than an eight, a dot narrower still.
    EXPECT_LT(data->GetNumberWidth(1).Distance(data->GetNumberWidth(1)),
              data->GetNumberWidth(8).Distance(data->GetNumberWidth(8)));
    EXPECT_LT(data->GetSymbolWidth(NumberData::SymbolType::Dot).Right(),
              data->GetNumberWidth(1).Right());
    // Distance is not symmetric: it adds the right extent of the glyph it is called on to the left
    // extent of its argument, and no gap is included.
    const NumberData::NumberWidth w = data->GetNumberWidth(4);
    EXPECT_FLOAT_EQ(w.Distance(data->GetNumberWidth(2)),
                    data->GetNumberWidth(2).Left() + w.Right());
}

TEST_F(NumberDataTest, MissingGlyphsWarnInsteadOfFailing) {
    auto data = platform::AssetDatabase::LoadSettings<NumberData>("Settings/NumberData/None");
    struct Case {
        const char* name;
        // The lookup is held as a callable so that it runs inside the loop, after the capture that
        // must see its warning exists.
        std::function<bool()> call;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown character", [&] { return !data->FindGlyph('%').found; },
         "[NumberData.FindGlyph] no glyph for '%'"},
        {"digit out of range", [&] { return data->GetMesh(10) == nullptr; },
         "[NumberData.GetMesh] no digit glyph 10"},
        {"negative width", [&] { return data->GetNumberWidth(-1).Right() == 0.0f; },
         "[NumberData.GetNumberWidth]"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
    // An empty set (no asset) gives nothing for letters rather than dividing by zero.
    NumberData empty;
    platform::LogCapture log;
    EXPECT_EQ(empty.GetAlphabetMesh(3), nullptr);
    EXPECT_FALSE(empty.FindGlyph('A').found);
}

TEST_F(NumberDataTest, FracturePiecesTogetherCoverTheirDigitsFace) {
    auto data = platform::AssetDatabase::LoadSettings<NumberData>("Settings/NumberData/None");
    for (int digit = 0; digit < 10; ++digit) {
        // The glyph's front faces -z; the template is turned (-90, 0, 0), so there it faces +y.
        const float glyphArea = FaceArea(*data->GetMesh(digit), {0.0f, 0.0f, -1.0f});
        // Without a minimum, an empty glyph would pass the final comparison, since zero area would
        // match zero area with zero tolerance.
        ASSERT_GT(glyphArea, 0.01f);
        auto prefab =
            platform::AssetDatabase::LoadJson(data->GetFractureMeshObject(digit).path, nullptr);
        ASSERT_TRUE(prefab) << digit;
        const auto& children = (*prefab)["children"];
        EXPECT_GE(children.size(), 4u) << digit;
        EXPECT_LE(children.size(), 8u) << digit;
        float piecesArea = 0.0f;
        for (const auto& child : children) {
            const auto& components = child["components"];
            // The mesh is read from component 0 below, so this order within the prefab matters.
            ASSERT_EQ(components[0]["type"], "MeshFilter");
            auto mesh = platform::RenderAssets::LoadMesh(components[0]["_mesh"].get<std::string>());
            ASSERT_NE(mesh, nullptr);
            piecesArea += FaceArea(*mesh, {0.0f, 1.0f, 0.0f});
            // Each piece is centred on its own middle so it tumbles about it.
            EXPECT_NEAR(glm::length(mesh->GetBounds().center), 0.0f, 1e-3f) << digit;
        }
        // The tolerance is 2 percent either way, so a glyph face of 0.5 allows 0.49 to 0.51.
        // Missing pieces lower the sum and overlapping ones raise it.
        EXPECT_NEAR(piecesArea, glyphArea, glyphArea * 0.02f) << "digit " << digit;
    }
}

}  // namespace
