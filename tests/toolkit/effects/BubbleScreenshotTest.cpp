// The popup and hit-burst prefabs drawn by GL over a small 3D frame, read back from PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/UiRenderSystem.h"
#include "toolkit/effects/BubbleTooltip.h"
#include "toolkit/effects/ParticleController.h"
#include "toolkit/effects/RegisterBubbles.h"

using namespace platform;
using Utilities::BubbleTooltip;
using Utilities::ParticleController;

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
    // In screen coordinates: from the bottom left, as the camera projects.
    Rgb At(int x, int y) const {
        const unsigned char* p =
            data_ + (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                     static_cast<size_t>(x)) *
                        4;
        return {p[0], p[1], p[2]};
    }
    // Pixels within `radius` of a screen point (a square) for which the test holds.
    template <class F>
    int CountAround(const Vector3& screen, int radius, F&& test) const {
        const int cx = static_cast<int>(screen.x);
        const int cy = static_cast<int>(screen.y);
        int n = 0;
        for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, height_); ++y) {
            for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, width_); ++x) {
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

bool White(const Rgb& p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
bool DarkOutline(const Rgb& p) {
    return p.r < 70 && p.g < 70 && p.b < 90;
}
bool Golden(const Rgb& p) {
    return p.r > 220 && p.g > 170 && p.g < 235 && p.b < 110;
}
// The burst's pale yellow to orange, which neither the sky, the ground nor the blocks show.
bool Spark(const Rgb& p) {
    return p.r > 230 && p.g > 80 && p.b < 190 && p.r > p.b + 60;
}

class BubbleScreenshotTest : public ::testing::TestWithParam<bool> {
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
                                          ("sinkhole-bubble-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
        RegisterRenderComponents();
        RegisterUiComponents();
        RegisterBubbleComponents();
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
        if (!keepFiles && !directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }

    MeshRenderer* Block(Scene& scene, const std::string& name, const Vector3& at, const Color& top,
                        const Color& side) {
        auto material = std::make_shared<Material>(name);
        material->SetColor("_BaseColor", top);
        material->SetColor("_SideColor", side);
        GameObject* block = scene.CreateObject(name);
        block->GetTransform().SetPosition(at);
        block->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
        auto* renderer = block->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The game's bird's-eye view of a green field with a few blocks.
    void BuildFrame(Scene& scene) {
        scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(1024));
        UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.49f, 0.78f, 0.95f));
        camera->SetFieldOfView(50.0f);
        cam->GetTransform().SetPosition({0.0f, 16.0f, -11.0f});
        cam->GetTransform().SetEulerAngles({55.0f, 0.0f, 0.0f});

        GameObject* sun = scene.CreateObject("Sun");
        sun->AddComponent<Light>();
        sun->GetTransform().SetEulerAngles({55.0f, -35.0f, 0.0f});

        GameObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(30.0f));
        ground->AddComponent<MeshRenderer>()->SetSharedMaterial(
            RenderAssets::LoadMaterial("Materials/Ground"));

        Block(scene, "Lilac", {-2.5f, 0.5f, 1.0f}, Color(0.62f, 0.5f, 0.9f),
              Color(0.45f, 0.35f, 0.75f));
        Block(scene, "Coral", {2.0f, 0.5f, 3.5f}, Color(0.95f, 0.45f, 0.5f),
              Color(0.75f, 0.3f, 0.35f));
        Block(scene, "Sky", {0.5f, 0.5f, -2.0f}, Color(0.35f, 0.6f, 0.95f),
              Color(0.25f, 0.45f, 0.8f));
    }

    std::string Save(const std::string& name) {
        const std::string path = (directory / ((GetParam() ? "gles-" : "gl-") + name)).string();
        EXPECT_TRUE(Screenshot::SavePng(path));
        window.Swap();
        return path;
    }

    Window window;
    Camera* camera = nullptr;
    std::filesystem::path directory;
    bool keepFiles = false;
};

TEST_P(BubbleScreenshotTest, PopupsAndAHitBurstShowOverTheField) {
    Scene scene;
    BuildFrame(scene);
    LogCapture log;
    GameObject* numberObject = Templates::Instantiate(scene, "Prefabs/Popups/NumberPopup", nullptr);
    GameObject* levelObject = Templates::Instantiate(scene, "Prefabs/Popups/LevelUpPopup", nullptr);
    GameObject* hitObject = Templates::Instantiate(scene, "Prefabs/Effects/HitParticles", nullptr);
    ASSERT_TRUE(numberObject != nullptr && levelObject != nullptr && hitObject != nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    auto* number = numberObject->GetComponent<BubbleTooltip>();
    auto* levelUp = levelObject->GetComponent<BubbleTooltip>();
    auto* hit = hitObject->GetComponent<ParticleController>();
    ASSERT_TRUE(number != nullptr && levelUp != nullptr && hit != nullptr);
    number->Initialize();
    levelUp->Initialize();

    // A number swallowed on the lilac block, "Level Up" over the middle, a bullet hit to the
    // right; a fifth of a second later the popups have risen and the sparks spread.
    number->StartAnimation("+12", {-2.5f, 1.0f, 1.0f});
    levelUp->StartAnimation("Level Up", {0.0f, 1.0f, 6.0f});
    hit->Play({3.0f, 1.2f, -1.0f});
    for (int i = 0; i < 9; ++i) {
        scene.RunFrame(0.02f);
        window.Swap();
    }
    scene.RunFrame(0.02f);
    const std::string path = Save("bubbles.png");
    ASSERT_TRUE(number->GetGameObject().ActiveInHierarchy());
    ASSERT_GT(hit->GetParticleSystem()->ParticleCount(), 0);

    Png png(path);
    ASSERT_TRUE(png.Loaded()) << path;
    ASSERT_EQ(png.Width(), 540);

    // "+12": white letters with their dark outline where the popup now stands.
    const Vector3 numberAt = camera->WorldToScreenPoint(number->GetTransform().Position());
    EXPECT_GT(png.CountAround(numberAt, 40, White), 250);
    EXPECT_GT(png.CountAround(numberAt, 40, DarkOutline), 150);
    // "Level Up": golden ink, larger.
    const Vector3 levelAt = camera->WorldToScreenPoint(levelUp->GetTransform().Position());
    EXPECT_GT(png.CountAround(levelAt, 90, Golden), 1500);
    // The sparks round the hit point, and no spark colour far from it.
    const Vector3 hitAt = camera->WorldToScreenPoint({3.0f, 1.2f, -1.0f});
    EXPECT_GT(png.CountAround(hitAt, 70, Spark), 60);
    EXPECT_EQ(png.CountAround(camera->WorldToScreenPoint({-4.0f, 0.0f, -3.0f}), 60, Spark), 0);

    // Once faded, the number popup and the burst leave nothing behind.
    for (int i = 0; i < 50; ++i) {
        scene.RunFrame(0.02f);
        window.Swap();
    }
    scene.RunFrame(0.02f);
    const std::string after = Save("bubbles-after.png");
    Png later(after);
    ASSERT_TRUE(later.Loaded());
    EXPECT_FALSE(number->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(later.CountAround(numberAt, 40, White), 0);
    EXPECT_EQ(later.CountAround(hitAt, 70, Spark), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, BubbleScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
