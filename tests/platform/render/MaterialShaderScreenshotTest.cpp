// Shader-named materials and render texture formats, drawn by the GL backend off-screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "tests/support/OffscreenGl.h"

namespace platform {
namespace {

using testsupport::Picture;
using testsupport::Rgba;

// Runs each test once per kind of GL context: the parameter is true for OpenGL ES 3.0 and false
// for desktop core 3.3. A machine that cannot open a context skips the test instead of failing it.
class MaterialShaderScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Open returns the reason it failed, or an empty string on success.
        if (const std::string why = gl.Open(160, 160, GetParam()); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    // GoogleTest also calls this after a skip in SetUp. The scenes are locals of the test bodies,
    // so they and their backends are destroyed while the context is still open.
    void TearDown() override { gl.Close(); }

    // Sets up the scene with a GL backend, a camera and a light. The returned pointer is not owned
    // by the caller: the scene's render system holds the backend, so it must not be used once the
    // scene is gone.
    GlRenderBackend* Start(Scene& scene) {
        auto* system = scene.GetOrAddSystem<RenderSystem>();
        system->SetBackend(std::make_unique<GlRenderBackend>(1024));
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->SetBackgroundColor(Color::Black);
        cam->GetTransform().SetPosition({0.0f, 8.0f, -4.0f});
        // Pitched 60 degrees down from a height of 8, the view's centre line meets the ground at
        // about z = -4 + 8 / tan(60 degrees) = 0.6. The middle of the picture therefore shows the
        // sea plane.
        cam->GetTransform().SetEulerAngles({60.0f, 0.0f, 0.0f});
        GameObject* sun = scene.CreateObject("Sun");
        sun->AddComponent<Light>();
        sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        // The cast holds because SetBackend above installed exactly this type.
        return static_cast<GlRenderBackend*>(&system->Backend());
    }

    testsupport::OffscreenGl gl;
};

// The sea fades from "_BeforeBaseColor" to "_BaseColor" by "_TransitionRate", set per renderer
// on one shared material: the override, not the material, decides the colour.
TEST_P(MaterialShaderScreenshotTest, SeaOverridesReachTheShader) {
    Scene scene;
    Start(scene);
    auto sea = std::make_shared<Material>("Sea", "Sea");
    sea->SetColor("_BaseColor", Color(0.05f, 0.2f, 0.95f));
    sea->SetColor("_BeforeBaseColor", Color(0.95f, 0.1f, 0.05f));
    // The material itself is fully at the blue end, so an override that got lost would leave the
    // first picture blue and fail its check.
    sea->SetFloat("_TransitionRate", 1.0f);
    sea->SetFloat("_WaveHeight", 0.05f);
    sea->SetFloat("_WaveLength", 3.0f);
    sea->SetFloat("_WaveSpeed", 1.0f);
    GameObject* plane = scene.CreateObject("Sea");
    plane->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(30.0f, 30));
    auto* renderer = plane->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(sea);
    renderer->SetCastShadows(false);

    // Draws one frame with the overrides set so far and returns the middle pixel of the 160x160
    // picture. Set the property block before calling it.
    auto centre = [&](const std::string& name) {
        scene.RunFrame(0.02f);
        const Picture image(gl.SaveAndSwap(testsupport::ContextFileName(GetParam(), name)));
        // An ASSERT cannot be used here, as it returns without a value and this lambda returns a
        // pixel.
        EXPECT_TRUE(image.Loaded());
        return image.At(80, 80);
    };
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetFloat("_TransitionRate", 0.0f);
    renderer->SetPropertyBlock(block);
    const Rgba before = centre("sea-before.png");
    // Light and waves also affect the pixel, so the checks compare channels with a margin, in
    // steps of 0 to 255, rather than expect exact colours.
    EXPECT_GT(before.r, before.b + 60) << before.r << "," << before.g << "," << before.b;

    block.SetFloat("_TransitionRate", 1.0f);
    renderer->SetPropertyBlock(block);
    const Rgba after = centre("sea-after.png");
    EXPECT_GT(after.b, after.r + 60) << after.r << "," << after.g << "," << after.b;

    block.SetFloat("_TransitionRate", 0.5f);
    renderer->SetPropertyBlock(block);
    const Rgba half = centre("sea-half.png");
    // More red than the blue end and more blue than the red end: a mix, so the rate is not merely
    // switching between the two colours.
    EXPECT_GT(half.r, after.r + 20);
    EXPECT_GT(half.b, before.b + 20);
}

// Half-float and sRGB targets, with and without depth, are made, cleared and read back on both
// kinds of context (ES reads float buffers only as floats).
TEST_P(MaterialShaderScreenshotTest, RenderTextureFormatsClearAndReadBack) {
    Scene scene;
    GlRenderBackend* backend = Start(scene);
    // A frame is drawn first and the backend must report ready before any texture is made.
    scene.RunFrame(0.02f);
    ASSERT_TRUE(backend->Ready());
    struct Case {
        RenderTextureFormat format;
        bool linear;
        int depthBits;
    };
    const Case cases[] = {{RenderTextureFormat::RGBA8, true, 0},
                          {RenderTextureFormat::RGBA8, false, 24},
                          {RenderTextureFormat::RGBA16F, true, 0},
                          {RenderTextureFormat::RGBA16F, true, 16}};
    for (const Case& c : cases) {
        RenderTexture texture(8, 4, c.depthBits, c.format, c.linear);
        EXPECT_EQ(texture.PixelFormat(), c.format);
        EXPECT_EQ(texture.Linear(), c.linear);
        ASSERT_TRUE(texture.Create());
        RenderTexture::SetActive(&texture);
        // The clear acts on whichever texture is active, so it has to come between the two
        // SetActive calls. Channels of exactly 0 and 1 are the same in linear and sRGB encoding,
        // which lets one set of expected bytes serve all four cases.
        RenderTexture::ClearActive(true, true, Color(1.0f, 0.0f, 0.0f, 1.0f));
        RenderTexture::SetActive(nullptr);
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(backend->ReadPixels(texture, pixels));
        // One byte per channel for 8x4 pixels of four channels, also when the texture stores half
        // floats.
        ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[1], 0);
        // The last byte is the alpha of the last pixel, so both ends of the buffer are checked.
        EXPECT_EQ(pixels[pixels.size() - 1], 255);
        texture.Release();
    }
    // Desktop GL always draws half floats; ES only with the colour-buffer-float extension.
    if (!GetParam()) {
        EXPECT_TRUE(backend->HalfFloatTargets());
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, MaterialShaderScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             // The name ends up in each test's full name, where GoogleTest allows
                             // only letters, digits and underscores and needs every name to be
                             // different.
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
}  // namespace platform
