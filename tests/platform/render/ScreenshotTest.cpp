// Real frames rendered by the GL backend in an off-screen SDL window, read back from PNG.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "tests/support/OffscreenGl.h"

namespace platform {
namespace {

using testsupport::Picture;
using testsupport::Rgba;

bool RedDominant(const Rgba& p) {
    return p.r > p.g + 60 && p.r > p.b + 60;
}
bool GreenDominant(const Rgba& p) {
    return p.g > p.r + 60 && p.g > p.b + 60;
}

// Desktop GL 3.3 core and OpenGL ES 3.0 draw the same frames.
class ScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (const std::string why = gl.Open(270, 480, GetParam()); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }

    void TearDown() override { gl.Close(); }

    // A camera looking down at 60 degrees at the top of a 2-unit cube standing on a ground plane.
    void BuildScene(Scene& scene) {
        auto* system = scene.GetOrAddSystem<RenderSystem>();
        system->SetBackend(std::make_unique<GlRenderBackend>(1024));

        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(clearColor);
        cam->GetTransform().SetPosition({0.0f, 10.66f, -5.0f});
        cam->GetTransform().SetEulerAngles({60.0f, 0.0f, 0.0f});

        GameObject* sun = scene.CreateObject("Sun");
        sun->AddComponent<Light>();
        sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

        auto groundMaterial = std::make_shared<Material>("Ground");
        groundMaterial->SetColor("_BaseColor", Color(0.75f, 0.75f, 0.7f));
        groundMaterial->SetColor("_SideColor", Color(0.75f, 0.75f, 0.7f));
        GameObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(10.0f));
        ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMaterial);

        auto blockMaterial = std::make_shared<Material>("Block");
        blockMaterial->SetColor("_BaseColor", Color(0.95f, 0.15f, 0.1f));
        blockMaterial->SetColor("_SideColor", Color(0.1f, 0.85f, 0.2f));
        GameObject* cube = scene.CreateObject("Cube");
        cube->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        cube->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        cube->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(blockMaterial);
    }

    std::string Shoot(Scene& scene, const std::string& name) {
        scene.RunFrame(0.02f);
        return gl.SaveAndSwap(testsupport::ContextFileName(GetParam(), name));
    }

    testsupport::OffscreenGl gl;
    Camera* camera = nullptr;
    Color clearColor{0.1f, 0.2f, 0.6f, 1.0f};
};

TEST_P(ScreenshotTest, CubeFacesAndSidesShowTheirColoursOverTheClearColour) {
    Scene scene;
    BuildScene(scene);
    const std::string path = Shoot(scene, "cube.png");

    const Picture image(path);
    ASSERT_TRUE(image.Loaded()) << path;
    EXPECT_EQ(image.Width(), 270);
    EXPECT_EQ(image.Height(), 480);
    EXPECT_EQ(Screen::Width(), 270);

    // The cube's top is under the screen centre: "_BaseColor".
    const int cx = image.Width() / 2;
    const int cy = image.Height() / 2;
    int red = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            red += RedDominant(image.At(cx + dx, cy + dy)) ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 81) << "centre " << image.At(cx, cy).r << "," << image.At(cx, cy).g << ","
                       << image.At(cx, cy).b;

    // Its front side, facing the camera below the top, takes "_SideColor".
    bool green = false;
    for (int y = cy; y < image.Height() && !green; ++y) {
        green = GreenDominant(image.At(cx, y));
    }
    EXPECT_TRUE(green);

    // Beyond the ground's far edge the camera sees only the clear colour; alpha is opaque.
    const Rgba corner = image.At(2, 2);
    EXPECT_NEAR(corner.r, 26, 3);
    EXPECT_NEAR(corner.g, 51, 3);
    EXPECT_NEAR(corner.b, 153, 3);
    EXPECT_EQ(image.At(2, 2).a, 255);
    EXPECT_EQ(scene.GetSystem<RenderSystem>()->LastFrameStats().drawCalls, 4);  // 2 + shadows
}

TEST_P(ScreenshotTest, PropertyBlocksAndEmissionRecolourOneInstance) {
    Scene scene;
    BuildScene(scene);
    // A second cube to the right with the same material, tinted blue through its overrides.
    GameObject* twin = scene.CreateObject("Twin");
    twin->GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
    twin->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    twin->AddComponent<MeshFilter>()->SetSharedMesh(
        scene.Find("Cube")->GetComponent<MeshFilter>()->SharedMesh());
    auto* renderer = twin->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(scene.Find("Cube")->GetComponent<MeshRenderer>()->SharedMaterial());
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color(0.0f, 0.0f, 0.3f));
    block.SetColor("_EmissionColor", Color(0.0f, 0.0f, 0.6f));
    renderer->SetPropertyBlock(block);

    const std::string path = Shoot(scene, "twin.png");
    const Picture image(path);
    ASSERT_TRUE(image.Loaded());
    const Vector3 top = camera->WorldToScreenPoint({3.0f, 2.0f, 0.3f});
    const Rgba p = image.At(static_cast<int>(top.x), image.Height() - 1 - static_cast<int>(top.y));
    EXPECT_GT(p.b, 200) << p.r << "," << p.g << "," << p.b;  // emission lifts it past lighting
    EXPECT_LT(p.r, 60);
    EXPECT_TRUE(RedDominant(image.At(image.Width() / 2, image.Height() / 2)));
    // Both cubes share one instanced draw call (plus one in the shadow pass).
    const RenderStats& stats = scene.GetSystem<RenderSystem>()->LastFrameStats();
    EXPECT_EQ(stats.batches, 2);
    EXPECT_EQ(stats.instances, 3);
}

// The scene drawn at half the window's size with 4x MSAA is scaled over the whole window; the
// overlay stage then draws at the window's own resolution.
TEST_P(ScreenshotTest, ScaledMultisampledSceneFillsTheWindowUnderAFullResolutionOverlay) {
    Scene scene;
    BuildScene(scene);
    RenderPipeline::SetActive(
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{0.5f, 4, 1024}));
    auto* system = scene.GetSystem<RenderSystem>();
    // A 3 x 3 pixel square one pixel in from the top left corner: exact only at full resolution.
    system->AddOverlay([](const OverlayContext& c) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, c.height - 4, 3, 3);
        glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const std::string path = Shoot(scene, "scaled.png");
    const RenderStats& stats = system->LastFrameStats();
    EXPECT_TRUE(stats.offscreen);
    EXPECT_EQ(stats.sceneWidth, 135);
    EXPECT_EQ(stats.sceneHeight, 240);

    const Picture image(path);
    ASSERT_TRUE(image.Loaded());
    ASSERT_EQ(image.Width(), 270);
    ASSERT_EQ(image.Height(), 480);
    EXPECT_TRUE(RedDominant(image.At(135, 240)));
    // Every edge of the window shows the scene, not an unfilled black border.
    for (const auto& [x, y] : {std::pair{5, 240}, std::pair{265, 240}, std::pair{135, 475},
                               std::pair{135, 10}, std::pair{265, 475}}) {
        const Rgba p = image.At(x, y);
        EXPECT_GT(p.r + p.g + p.b, 60) << x << "," << y;
    }
    const Rgba sky = image.At(200, 10);
    EXPECT_NEAR(sky.b, 153, 3);
    // The overlay square, with its neighbours still the clear colour.
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x) {
            const Rgba p = image.At(x, y);
            EXPECT_TRUE(p.r > 250 && p.g > 250 && p.b < 5) << x << "," << y;
        }
    }
    EXPECT_NEAR(image.At(4, 1).b, 153, 3);
    EXPECT_NEAR(image.At(1, 4).b, 153, 3);
    EXPECT_NEAR(image.At(0, 0).b, 153, 3);
}

// A window whose own buffer is multisampled still receives the scaled scene.
TEST_P(ScreenshotTest, TheScaledSceneReachesAMultisampledWindow) {
    gl.Close();
    if (!gl.Open(270, 480, GetParam(), 4).empty()) {
        GTEST_SKIP() << "no multisampled window of this context kind";
    }
    Scene scene;
    BuildScene(scene);
    RenderPipeline::SetActive(
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{0.5f, 2, 1024}));
    LogCapture log;
    const std::string path = Shoot(scene, "scaled-msaa-window.png");
    EXPECT_FALSE(log.Contains("GL error")) << log.Lines().front().text;
    const Picture image(path);
    ASSERT_TRUE(image.Loaded());
    EXPECT_TRUE(RedDominant(image.At(135, 240)));
    EXPECT_NEAR(image.At(265, 5).b, 153, 3);
    EXPECT_GT(image.At(135, 470).r, 150);  // the ground reaches the bottom edge
}

TEST_P(ScreenshotTest, ACameraDrawsIntoARenderTextureThatCanBeCleared) {
    Scene scene;
    BuildScene(scene);
    auto texture = std::make_shared<RenderTexture>(64, 64, 24, 4);
    texture->SetName("Mirror");
    ASSERT_TRUE(texture->Create());
    auto* backend = static_cast<GlRenderBackend*>(&scene.GetSystem<RenderSystem>()->Backend());
    scene.RunFrame(0.02f);  // the backend starts on the first frame

    RenderTexture::SetActive(texture.get());
    RenderTexture::ClearActive(true, true, Color(0.0f, 1.0f, 0.0f, 1.0f));
    RenderTexture::SetActive(nullptr);
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(backend->ReadPixels(*texture, pixels));
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);

    camera->SetTargetTexture(texture);
    scene.RunFrame(0.02f);
    ASSERT_TRUE(backend->ReadPixels(*texture, pixels));
    const size_t centre = (32u * 64u + 32u) * 4u;
    EXPECT_TRUE(RedDominant(Rgba{pixels[centre], pixels[centre + 1], pixels[centre + 2]}));
    EXPECT_NEAR(pixels[(63u * 64u + 1u) * 4u + 2u], 153, 3);  // the top row: the clear colour
    texture->Release();
    EXPECT_FALSE(backend->ReadPixels(*texture, pixels));
}

// An unlit line with vertex colours and camera-facing particle quads over the scene.
TEST_P(ScreenshotTest, LinesAndParticlesDrawUnlitOverTheScene) {
    Scene scene;
    BuildScene(scene);
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1.2f, 0.05f, -2.5f}, {1.2f, 0.05f, -2.5f}});
    line->SetWidth(0.6f, 0.6f);
    line->SetColors(Color::Yellow, Color::Cyan);

    auto* particles = scene.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    particles->GetTransform().SetPosition({-3.0f, 1.0f, 2.0f});
    particles->Stop();
    particles->SetStartColor(Color::Magenta);
    particles->SetStartSize(0.8f);
    EmitParams still;
    still.velocity = Vector3(0.0f);
    still.position = Vector3(0.0f);
    particles->Emit(still, 3);

    const std::string path = Shoot(scene, "fx.png");
    const Picture image(path);
    ASSERT_TRUE(image.Loaded());
    auto pixelAt = [&](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = image.Height() - 1 - static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && x < image.Width() && y >= 0 && y < image.Height()) << x << "," << y;
        return x >= 0 && x < image.Width() && y >= 0 && y < image.Height() ? image.At(x, y)
                                                                           : Rgba{-1, -1, -1};
    };
    // Unlit: the line's ends show their own colours, not darkened by the light.
    const Rgba left = pixelAt({-1.0f, 0.05f, -2.5f});
    EXPECT_TRUE(left.r > 200 && left.g > 220 && left.b < 60)
        << left.r << "," << left.g << "," << left.b;
    const Rgba right = pixelAt({1.0f, 0.05f, -2.5f});
    EXPECT_TRUE(right.r < 60 && right.g > 220 && right.b > 200)
        << right.r << "," << right.g << "," << right.b;
    const Rgba spark = pixelAt({-3.0f, 1.0f, 2.0f});
    EXPECT_TRUE(spark.r > 220 && spark.g < 40 && spark.b > 220)
        << spark.r << "," << spark.g << "," << spark.b;
}

INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
}  // namespace platform
