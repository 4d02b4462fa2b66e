// The UI drawn over a real 3D frame by GL in an off-screen SDL window, read back from PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderSystem.h"

namespace platform {
namespace {

struct Rgb {
    int r, g, b;
};

class Png {
  public:
    explicit Png(const std::string& path) {
        data_ = stbi_load(path.c_str(), &width_, &height_, &channels_, 4);
    }
    ~Png() { stbi_image_free(data_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool Loaded() const { return data_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // In screen coordinates: from the bottom left, as the layout measures.
    Rgb At(int x, int y) const {
        const unsigned char* p =
            data_ + (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                     static_cast<size_t>(x)) *
                        4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x0, x1) x [y0, y1) for which the test holds.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
                n += test(At(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

  private:
    unsigned char* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
};

bool Near(const Rgb& p, const Rgb& q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}
bool Whiteish(const Rgb& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

const Rgb kSky{26, 51, 153};      // the camera's clear colour
const Rgb kOrange{242, 140, 26};  // the button

class UiScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        LogCapture quiet;
        WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.hidden = true;
        options.highDpi = false;
        options.preferGles = GetParam();
        if (!window.Open(options)) {
            GTEST_SKIP() << "no OpenGL context could be created; screenshot tests need Mesa";
        }
        if (window.IsGles() != GetParam()) {
            GTEST_SKIP() << "this context kind is not offered here";
        }
        if (Font::Default() == nullptr) {
            GTEST_SKIP() << "no bold rounded font installed";
        }
        const char* keep = std::getenv("SINKHOLE_SCREENSHOT_DIR");
        keepFiles = keep != nullptr;
        directory = keep != nullptr ? std::filesystem::path(keep)
                                    : std::filesystem::temp_directory_path() /
                                          ("sinkhole-ui-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
        if (!keepFiles && !directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }

    RectTransform* Element(Scene& scene, const std::string& name, Transform& parent, Vector2 anchor,
                           Vector2 position, Vector2 size) {
        auto* rt = scene.CreateObject(name, &parent)->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(anchor);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }

    Window window;
    std::filesystem::path directory;
    bool keepFiles = false;
};

TEST_P(UiScreenshotTest, ALabelAndARoundedButtonAppearWhereTheLayoutPutsThem) {
    Scene scene;
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(512));
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.2f, 0.6f));

    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
    Transform& root = canvasObject->GetTransform();

    // A score label across the top: 800 x 160 units, 120 below the top edge.
    RectTransform* labelRect = Element(scene, "Score", root, {0.5f, 1.0f}, {0, -120}, {800, 160});
    Text* label = labelRect->GetGameObject().AddComponent<Text>();
    label->SetText("Score 1280");
    label->SetFontSize(110);
    label->SetOutlineColor(Color(0.1f, 0.1f, 0.25f));
    label->SetOutlineWidth(5);

    // A rounded retry button near the bottom with its caption.
    RectTransform* buttonRect = Element(scene, "Retry", root, {0.5f, 0.0f}, {0, 200}, {560, 180});
    Image* buttonImage = buttonRect->GetGameObject().AddComponent<Image>();
    buttonImage->SetColor(Color(0.95f, 0.55f, 0.1f));
    buttonImage->SetShape(ImageShape::RoundedRectangle);
    buttonImage->SetCornerRadius(90);
    buttonRect->GetGameObject().AddComponent<Button>();
    RectTransform* captionRect =
        Element(scene, "Caption", buttonRect->GetTransform(), {0.5f, 0.5f}, {0, 0}, {560, 180});
    Text* caption = captionRect->GetGameObject().AddComponent<Text>();
    caption->SetText("Retry");
    caption->SetFontSize(84);
    caption->SetRaycastTarget(false);

    // A world-space popup ten units in front of the camera: the screen centre.
    GameObject* popup = scene.CreateObject("Popup");
    popup->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    Text* popupText = popup->AddComponent<Text>();
    popupText->SetText("+5");
    popupText->SetFontSize(96);
    popupText->SetColor(Color(1.0f, 0.9f, 0.1f));

    scene.RunFrame(0.02f);
    const std::string path =
        (directory / ((GetParam() ? "gles-" : "gl-") + std::string("ui.png"))).string();
    ASSERT_TRUE(Screenshot::SavePng(path));
    window.Swap();
    EXPECT_GT(scene.GetSystem<UiRenderSystem>()->LastFrameStats().drawCalls, 0);

    Png png(path);
    ASSERT_TRUE(png.Loaded());
    ASSERT_EQ(png.Width(), 540);

    // The button: px 130..410 x 100..190, a stadium (radius 45 px) in orange.
    const Rect button = buttonRect->ScreenRect();
    EXPECT_NEAR(button.x, 130.0f, 1e-3f);
    EXPECT_NEAR(button.y, 100.0f, 1e-3f);
    EXPECT_TRUE(Near(png.At(140, 145), kOrange)) << "left end of the button";
    EXPECT_TRUE(Near(png.At(400, 145), kOrange)) << "right end of the button";
    EXPECT_TRUE(Near(png.At(131, 101), kSky)) << "the rounded corner shows the 3D frame";
    EXPECT_TRUE(Near(png.At(409, 189), kSky));
    EXPECT_TRUE(Near(png.At(120, 145), kSky)) << "outside the button";
    // Its caption: white ink in the middle of the button, none at its ends.
    EXPECT_GT(png.Count(200, 120, 340, 170, Whiteish), 300);
    EXPECT_EQ(png.Count(131, 100, 175, 190, Whiteish), 0);

    // The label: px 70..470 x 820..900; white ink inside, nothing but sky just outside.
    const Rect labelScreen = labelRect->ScreenRect();
    EXPECT_NEAR(labelScreen.y, 820.0f, 1e-3f);
    const int ink = png.Count(70, 820, 470, 900, Whiteish);
    EXPECT_GT(ink, 1500);
    EXPECT_EQ(png.Count(0, 740, 540, 815, [](const Rgb& p) { return !Near(p, kSky); }), 0);
    EXPECT_EQ(png.Count(0, 905, 540, 960, [](const Rgb& p) { return !Near(p, kSky); }), 0);
    // The popup's yellow ink gathers round the screen centre and nowhere else.
    auto yellow = [](const Rgb& p) { return p.r > 200 && p.g > 180 && p.b < 90; };
    EXPECT_GT(png.Count(220, 440, 320, 520, yellow), 300);
    EXPECT_EQ(png.Count(0, 300, 540, 420, yellow) + png.Count(0, 540, 540, 700, yellow), 0);
    // Antialiased: edge pixels between the outline and the white fill exist.
    EXPECT_GT(png.Count(70, 820, 470, 900,
                        [](const Rgb& p) { return p.r > 60 && p.r < 200 && !Near(p, kSky, 30); }),
              50);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
}  // namespace platform
