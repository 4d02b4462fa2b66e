// "1234567890" in both glyph styles drawn by the GL backend from the committed assets, so the
// look of the glyphs can be checked by eye (SINKHOLE_SCREENSHOT_DIR keeps the PNG) and by pixels.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "game/numbers/NumberData.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;

struct Rgb {
    int r, g, b;
};

// Owns the pixel buffer that stb_image allocates and frees it on destruction. Copying is disabled
// because two owners would free the same buffer.
class Png {
  public:
    // The final 4 forces four channels whatever the file holds, which the stride in At relies on;
    // n_ receives the file's own count. A failed load leaves data_ null, so Loaded must be checked
    // before At.
    explicit Png(const std::string& path) { data_ = stbi_load(path.c_str(), &w_, &h_, &n_, 4); }
    ~Png() { stbi_image_free(data_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool Loaded() const { return data_ != nullptr; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Row 0 is the top of the image. The coordinates are not checked, so callers must stay within
    // Width and Height.
    Rgb At(int x, int y) const {
        const unsigned char* p = data_ + (static_cast<size_t>(y) * w_ + x) * 4;
        return {p[0], p[1], p[2]};
    }

  private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, n_ = 0;
};

const Color kSky{0.55f, 0.8f, 0.95f, 1.0f};
const Color kFace{1.0f, 0.82f, 0.2f, 1.0f};    // warm yellow faces
const Color kSide{0.95f, 0.35f, 0.15f, 1.0f};  // orange-red sides

// kFace comes to about (255, 209, 51) in bytes and passes. kSide, about (242, 89, 38), fails on
// green.
bool LooksLikeFace(const Rgb& p) {
    return p.r > 170 && p.g > 120 && p.b < 110 && p.r - p.b > 100;
}
// Green must lie well below red: 89 < 192 holds for an unshaded side, while 209 < 205 fails for an
// unshaded face. Darkening a face evenly shrinks both numbers and never lets it through.
bool LooksLikeSide(const Rgb& p) {
    return p.r > 90 && p.g < p.r - 50 && p.b < 90;
}
// kSky times 255 gives about 140, 204 and 242. The narrow tolerance works because the background
// is not shaded.
bool LooksLikeSky(const Rgb& p) {
    return std::abs(p.r - 140) < 8 && std::abs(p.g - 204) < 8 && std::abs(p.b - 242) < 8;
}

// Lays a text out left to right with the block's gap between glyph extents; returns where each
// glyph's origin went.
std::vector<Vector3> Spell(Scene& scene, const NumberData& data, const std::string& text,
                           const std::shared_ptr<Material>& material, float y) {
    // The width summed below includes a gap after the last glyph; taking it off again centres the
    // row on x = 0.
    const float gap = 0.02f;
    float width = 0.0f;
    for (char c : text) {
        const NumberData::Glyph g = data.FindGlyph(c);
        width += g.width.Left() + g.width.Right() + gap;
    }
    float x = -(width - gap) * 0.5f;
    std::vector<Vector3> origins;
    for (char c : text) {
        const NumberData::Glyph g = data.FindGlyph(c);
        // x runs along the left edges: Left() leads from the edge to the glyph's origin, and
        // Right() plus the gap leads on to the next edge.
        x += g.width.Left();
        GameObject* o = scene.CreateObject(std::string("Glyph ") + c);
        o->GetTransform().SetPosition({x, y, 0.0f});
        o->AddComponent<MeshFilter>()->SetSharedMesh(g.mesh);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        origins.push_back({x, y, 0.0f});
        x += g.width.Right() + gap;
    }
    return origins;
}

class GlyphScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 0 keeps a driver already chosen in the environment. It has to be set before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        LogCapture quiet;
        WindowOptions options;
        options.width = 800;
        options.height = 450;
        options.hidden = true;
        // Keeps the image at 800 by 450 pixels on any display, which the pixel counts in the test
        // depend on.
        options.highDpi = false;
        options.msaaSamples = 4;
        if (!window_.Open(options)) {
            // A second try without multisampling, for drivers that offer no such context; only
            // when that fails too is the test skipped.
            options.msaaSamples = 0;
            if (!window_.Open(options)) {
                GTEST_SKIP() << "no OpenGL context could be created; screenshot tests need Mesa "
                                "or a GPU";
            }
        }
        const char* keep = std::getenv("SINKHOLE_SCREENSHOT_DIR");
        keep_ = keep != nullptr;
        // The process id keeps test processes running side by side out of each other's directory.
        dir_ = keep_ ? std::filesystem::path(keep)
                     : std::filesystem::temp_directory_path() /
                           ("sinkhole-glyphs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    }
    void TearDown() override {
        window_.Close();
        // TearDown also runs after a skip in SetUp, when dir_ is still empty. A directory named by
        // the environment is left in place.
        if (!keep_ && !dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    Window window_;
    std::filesystem::path dir_;
    bool keep_ = false;
};

TEST_F(GlyphScreenshotTest, DigitsInBothStylesShowRoundFacesShadedSidesAndOpenCounters) {
    // Local to the test, so the scene and its render backend are destroyed before TearDown closes
    // the window and its GL context.
    Scene scene;
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(2048));
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetBackgroundColor(kSky);
    camera->SetFieldOfView(30.0f);
    // A little above and to the left, so the tops and left sides of the glyphs show.
    cam->GetTransform().SetPosition({-0.5f, 1.3f, -7.0f});
    cam->GetTransform().SetEulerAngles({10.0f, 4.0f, 0.0f});
    GameObject* sun = scene.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->GetTransform().SetEulerAngles({40.0f, 30.0f, 0.0f});

    auto material = std::make_shared<Material>("Glyph");
    material->SetColor("_BaseColor", kFace);
    material->SetColor("_SideColor", kSide);
    material->SetVector("_FaceAxis", Vector4(0.0f, 0.0f, 1.0f, 0.0f));

    auto plain = AssetDatabase::LoadSettings<NumberData>("Settings/NumberData/None");
    auto outlined = AssetDatabase::LoadSettings<NumberData>("Settings/NumberData/Outline");
    const std::vector<Vector3> top = Spell(scene, *plain, "1234567890", material, 0.45f);
    const std::vector<Vector3> bottom = Spell(scene, *outlined, "1234567890", material, -0.45f);

    scene.RunFrame(0.02f);
    const std::string path = (dir_ / "glyphs-1234567890.png").string();
    // Saved before the swap, since the back buffer's contents are undefined afterwards.
    ASSERT_TRUE(Screenshot::SavePng(path));
    window_.Swap();
    Png image(path);
    ASSERT_TRUE(image.Loaded());

    // Both rows: the middle of the zero's counter is open to the sky.
    for (const std::vector<Vector3>* row : {&top, &bottom}) {
        // Seen at an angle, the counter's inner walls hide part of it; its middle stays open.
        const Vector3 centre = camera->WorldToScreenPoint(row->back());
        // Samples a 7 by 7 square, 49 pixels, around the origin of the row's last glyph, the zero;
        // more than 10 must be sky.
        int sky = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                // Screen points count y from the bottom and the image from the top: in 450 rows, y
                // = 300 is row 149.
                sky += LooksLikeSky(image.At(static_cast<int>(centre.x) + dx,
                                             image.Height() - 1 - static_cast<int>(centre.y) + dy))
                           ? 1
                           : 0;
            }
        }
        EXPECT_GT(sky, 10) << "the zero's counter is filled";
    }
    // Count face, side and dark outline pixels in each row's band of the image.
    auto count = [&](float y, auto predicate) {
        // The upper edge of the band has the larger world y and so the smaller image row, which is
        // why from uses + 0.3 and to uses - 0.3. The bands end at 0.15 and -0.15, clear of each
        // other.
        const int from = image.Height() - 1 -
                         static_cast<int>(camera->WorldToScreenPoint({0, y + 0.3f, -0.15f}).y);
        const int to = image.Height() - 1 -
                       static_cast<int>(camera->WorldToScreenPoint({0, y - 0.3f, -0.15f}).y);
        int n = 0;
        // Clamped, so a band that runs past the image cannot read outside the buffer.
        for (int py = std::max(0, from); py < std::min(image.Height(), to); ++py) {
            for (int px = 0; px < image.Width(); ++px) {
                n += predicate(image.At(px, py)) ? 1 : 0;
            }
        }
        return n;
    };
    // Overlaps with the side test: a side at 0.4 brightness, about (97, 36, 15), counts as both.
    // The outlined row is therefore compared with the plain one instead of with zero.
    auto dark = [](const Rgb& p) { return p.r < 110 && p.g < 90 && p.b < 60; };
    EXPECT_GT(count(0.45f, LooksLikeFace), 4000);
    EXPECT_GT(count(0.45f, LooksLikeSide), 800);
    EXPECT_GT(count(-0.45f, LooksLikeFace), 4000);
    // The darker shell rings every outlined glyph; the plain row has only shaded sides.
    EXPECT_GT(count(-0.45f, dark), 3 * count(0.45f, dark) + 1000);
}

}  // namespace
