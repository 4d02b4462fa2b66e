// Render textures, pipeline settings and where a frame's views go, through the null backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderPipelineActivator.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

// A camera and a cube on the default 540 x 960 screen.
class RenderPipelineTest : public ::testing::Test {
  protected:
    // Leaves the scene on its default backend, which the cast below takes to be the null one, so a
    // test that installs another backend must not use the backend pointer. No pipeline is made
    // active here; tests that depend on scale or samples set their own.
    void SetUp() override {
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        GameObject* cube = scene.CreateObject("Cube");
        cube->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
        system = scene.GetSystem<RenderSystem>();
        backend = &static_cast<NullRenderBackend&>(system->Backend());
    }

    // Makes a new asset on each call, so two calls with equal numbers still give different
    // pointers. The braces fill the settings in the order scale, samples, shadow map size.
    static RenderPipelineAssetRef Pipeline(float scale, int msaa, int shadows = 2048) {
        return std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{scale, msaa, shadows});
    }

    // The raw pointers below point into this scene and are valid only while it lives.
    Scene scene;
    Camera* camera = nullptr;
    RenderSystem* system = nullptr;
    NullRenderBackend* backend = nullptr;
};

TEST_F(RenderPipelineTest, TheSceneGoesOffScreenAtTheActiveScaleAndSampleCount) {
    struct Case {
        float scale;
        int msaa;
        bool offscreen;
        int width, height;
    };
    // Sizes are the 540 x 960 screen times the scale: 0.75 gives 405 x 720 and 0.1 gives 54 x 96.
    // Only full scale with one sample draws straight to the window; the third row shows that four
    // samples alone are enough to go off screen.
    const Case cases[] = {
        {1.0f, 1, false, 540, 960}, {0.5f, 1, true, 270, 480}, {1.0f, 4, true, 540, 960},
        {0.75f, 2, true, 405, 720}, {0.1f, 8, true, 54, 96},
    };
    for (const Case& c : cases) {
        RenderPipeline::SetActive(Pipeline(c.scale, c.msaa, 1024));
        scene.RunFrame(0.02f);
        const RenderStats& stats = system->LastFrameStats();
        EXPECT_EQ(stats.offscreen, c.offscreen) << c.scale << " " << c.msaa;
        EXPECT_EQ(stats.sceneWidth, c.width) << c.scale;
        EXPECT_EQ(stats.sceneHeight, c.height) << c.scale;
        EXPECT_EQ(stats.msaaSamples, c.msaa);
        // Five frames run on one backend, yet each must show exactly one view, so the list covers
        // only the latest frame. The assert also guards the indexing below.
        ASSERT_EQ(backend->views.size(), 1u);
        EXPECT_EQ(backend->views[0].sceneTarget, c.offscreen);
        EXPECT_EQ(backend->views[0].width, c.width);
        EXPECT_EQ(backend->views[0].height, c.height);
        // An off-screen scene has to be presented to the window once; one drawn directly has
        // nothing to present.
        EXPECT_EQ(backend->presents, c.offscreen ? 1 : 0);
        if (c.offscreen) {
            EXPECT_EQ(backend->sceneTarget, (SceneTarget{c.width, c.height, c.msaa}));
        }
        // 1024 differs from the helper's default of 2048, so a match shows that the active asset's
        // own value reached the backend.
        EXPECT_EQ(backend->shadowMapResolution, 1024);
        // The aspect stays the window's, so the picture is only scaled, never stretched.
        EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
    }
}

TEST_F(RenderPipelineTest, OverlaysRunAfterTheSceneAtFullResolutionInOrder) {
    RenderPipeline::SetActive(Pipeline(0.5f, 4));
    std::vector<std::string> calls;
    // Only the address of this variable matters: it is the key that groups overlays for removal.
    const int owner = 0;
    // Order 10 and no owner, so the later removal by owner must leave this one in place.
    system->AddOverlay(
        [&](const OverlayContext& c) {
            calls.push_back("late " + std::to_string(c.width) + "x" + std::to_string(c.height));
            EXPECT_EQ(backend->presents, 1);  // the scene is already on the window
        },
        10);
    // Added second but run first, because -5 sorts before 10. The returned id is what removes it
    // further down.
    const int early =
        system->AddOverlay([&](const OverlayContext&) { calls.push_back("early"); }, -5, &owner);
    // Shares order 10 with the first overlay, and equal orders run in the order they were added.
    system->AddOverlay([&](const OverlayContext&) { calls.push_back("tie"); }, 10, &owner);
    scene.RunFrame(0.02f);
    // The scene is drawn at 270 x 480 here, yet the overlay is told 540 x 960.
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late 540x960", "tie"}));
    EXPECT_EQ(system->LastFrameStats().overlays, 3);
    // The backend counts one overlay stage for the frame, however many callbacks ran in it; the
    // stats count the three callbacks.
    EXPECT_EQ(backend->overlays, 1);

    calls.clear();
    // One goes by id and the other by owner. The early overlay also carried the owner, so removing
    // by owner must cope with an entry that is already gone.
    system->RemoveOverlay(early);
    system->RemoveOverlays(&owner);
    scene.RunFrame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late 540x960"}));
}

TEST_F(RenderPipelineTest, ACameraWithATargetTextureDrawsThereAtTheTexturesSize) {
    // Half scale would turn the texture's view into 64 x 32 if it were applied there; the checks
    // below expect the full 128 x 64.
    RenderPipeline::SetActive(Pipeline(0.5f, 1));
    auto texture = std::make_shared<RenderTexture>(128, 64);
    GameObject* mirror = scene.CreateObject("Mirror");
    Camera* second = mirror->AddComponent<Camera>();
    // The lower depth draws this camera before the main one, which makes its view index 0 although
    // it was created later.
    second->SetDepth(-1.0f);
    second->SetTargetTexture(texture);
    scene.RunFrame(0.02f);
    ASSERT_EQ(backend->views.size(), 2u);
    EXPECT_EQ(backend->views[0].target, texture.get());
    EXPECT_FALSE(backend->views[0].sceneTarget);
    EXPECT_EQ(backend->views[0].width, 128);
    EXPECT_EQ(backend->views[0].height, 64);
    EXPECT_TRUE(texture->IsCreated());  // created on first use
    // 128 / 64, taken from the texture and not from the window, whose aspect is 0.5625.
    EXPECT_FLOAT_EQ(second->Aspect(), 2.0f);
    EXPECT_TRUE(backend->views[1].sceneTarget);
    EXPECT_EQ(backend->views[1].width, 270);
}

TEST_F(RenderPipelineTest, RenderTexturesCreateReleaseAndRefuseBadDescriptions) {
    LogCapture log;
    RenderTexture texture(64, 32, 0, 4);
    const auto version = texture.Version();
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_TRUE(texture.SetSize(16, 8));
    ASSERT_TRUE(texture.Create());
    EXPECT_TRUE(texture.IsCreated());
    // The version was read before SetSize and Create, so this shows that the two together change
    // it, not which of them does.
    EXPECT_NE(texture.Version(), version);
    EXPECT_FALSE(texture.SetSize(32, 32));  // not while created
    EXPECT_EQ(texture.Width(), 16);
    texture.Release();
    EXPECT_FALSE(texture.IsCreated());
    // The list is static and may hold ids of other textures, so the test searches it instead of
    // comparing the whole.
    const auto released = RenderTexture::TakeReleased();
    EXPECT_NE(std::find(released.begin(), released.end(), texture.Id()), released.end());
    // The one error comes from the SetSize call refused while the texture was created.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);

    struct Bad {
        int width, height, depth, samples;
    };
    // Each row has a single bad value: zero width, three samples, a depth of 12, and a height of
    // 20000.
    for (const Bad& b :
         {Bad{0, 8, 24, 1}, Bad{8, 8, 24, 3}, Bad{8, 8, 12, 1}, Bad{8, 20000, 0, 1}}) {
        RenderTexture bad(b.width, b.height, b.depth, b.samples);
        EXPECT_FALSE(bad.Create()) << b.width << " " << b.samples << " " << b.depth;
        EXPECT_FALSE(bad.IsCreated());
    }
    // The capture keeps counting: one error from the refused resize plus one for each of the four
    // bad descriptions.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 5);
}

TEST_F(RenderPipelineTest, ClearingGoesToTheActiveTargetWhichCanBeRestored) {
    RenderTexture texture(8, 8);
    texture.SetName("Scratch");
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(&texture);
    // No frame is run in this test, so the clear has to reach the backend at once, and it creates
    // the texture if needed. The flags are depth, then colour.
    RenderTexture::ClearActive(true, true, Color::Clear);
    RenderTexture::SetActive(previous);
    // With the former target back, this clear lands on the null target, and leaving depth out
    // shows that the two flags travel separately.
    RenderTexture::ClearActive(false, true, Color::Red);
    ASSERT_EQ(backend->clears.size(), 2u);
    EXPECT_EQ(backend->clears[0].target, &texture);
    EXPECT_TRUE(backend->clears[0].depth && backend->clears[0].color);
    EXPECT_EQ(backend->clears[0].value, Color::Clear);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(backend->clears[1].target, nullptr);
    EXPECT_FALSE(backend->clears[1].depth);

    {
        // The scope ends while this texture is still active, so its destructor has to reset the
        // active target.
        RenderTexture gone(4, 4);
        RenderTexture::SetActive(&gone);
    }
    EXPECT_EQ(RenderTexture::Active(), nullptr);  // a destroyed target is not left active
}

TEST_F(RenderPipelineTest, PipelineAssetsLoadFromDataAndKeepTheirValuesSane) {
    testsupport::TempDir dir;
    dir.Write("Settings/Pipe.json",
              R"({"renderScale": 0.6, "msaaSampleCount": 3, "mainLightShadowmapResolution": 64})");
    AssetDatabase::SetRoot(dir.Path());
    LogCapture log;
    // The capture must already exist here, since the message about the sample count is logged
    // during loading. The path is given without its .json ending.
    RenderPipelineAssetRef asset = RenderPipelineAsset::Load("Settings/Pipe");
    EXPECT_EQ(RenderPipelineAsset::Load("Settings/Pipe"), asset);  // one shared asset
    EXPECT_FLOAT_EQ(asset->RenderScale(), 0.6f);
    EXPECT_EQ(asset->MsaaSampleCount(), 1);  // 3 is applied as 1
    // 64 is below the smallest accepted size and is raised to 256.
    EXPECT_EQ(asset->MainLightShadowmapResolution(), 256);
    EXPECT_TRUE(log.Contains("[RenderPipelineAsset.SetMsaaSampleCount]"));

    asset->SetRenderScale(0.0f);
    // Zero is raised to the lower limit of 0.1 instead of being kept.
    EXPECT_FLOAT_EQ(asset->RenderScale(), 0.1f);
    asset->SetRenderScale(0.5f);
    asset->SetMsaaSampleCount(2);
    RenderPipeline::SetActive(asset);
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().sceneWidth, 270);
    EXPECT_EQ(system->LastFrameStats().msaaSamples, 2);

    AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
    // Loaded assets are kept by path, so entries read under the former root are dropped once the
    // root has moved.
    RenderPipelineAsset::ClearCache();
    for (const char* path : {"Settings/RenderPipeline/Low", "Settings/RenderPipeline/Medium",
                             "Settings/RenderPipeline/High"}) {
        log.Clear();
        RenderPipelineAsset::Load(path);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.Lines().empty()) << path << ": " << log.Lines().front().text;
    }
    EXPECT_EQ(RenderPipelineAsset::Load("Settings/RenderPipeline/High")->MsaaSampleCount(), 4);
}

TEST_F(RenderPipelineTest, AnActivatorInTheSceneMakesItsSettingsActiveWhileItLives) {
    testsupport::TempDir dir;
    dir.Write("Settings/Fine.json",
              R"({"renderScale": 1.0, "msaaSampleCount": 8, "mainLightShadowmapResolution": 512})");
    dir.Write("Scenes/S.json", R"({"objects": [{"name": "Pipeline", "components": [
        {"type": "RenderPipelineActivator", "_renderPipelineAsset": "Settings/Fine"}]}]})");
    AssetDatabase::SetRoot(dir.Path());
    // Has to come before LoadScene, which needs the registration to turn the type name in the JSON
    // into a component.
    RegisterRenderComponents();
    // Held here so that the test can later check that this very asset, not an equal one, is active
    // again.
    const RenderPipelineAssetRef before = Pipeline(0.5f, 2);
    RenderPipeline::SetActive(before);
    LogCapture log;
    std::string error;
    ASSERT_TRUE(Templates::LoadScene(scene, "Scenes/S", &error)) << error;
    ASSERT_NE(RenderPipeline::Active(), nullptr);
    EXPECT_EQ(RenderPipeline::Active()->Path(), "Settings/Fine");
    scene.RunFrame(0.02f);
    EXPECT_EQ(system->LastFrameStats().msaaSamples, 8);
    EXPECT_EQ(backend->shadowMapResolution, 512);
    EXPECT_TRUE(log.Lines().empty());

    // Destroying at once makes the activator give back the earlier pipeline before the next line,
    // without waiting for a frame to end.
    scene.DestroyImmediate(scene.Find("Pipeline"));
    EXPECT_EQ(RenderPipeline::Active(), before);

    // One without settings says so and leaves the active pipeline alone.
    GameObject* empty = scene.CreateObject("Empty");
    // Awake runs inside AddComponent, so the message is there without running a frame.
    empty->AddComponent<RenderPipelineActivator>();
    EXPECT_TRUE(log.Contains("[RenderPipelineActivator.Awake]"));
    EXPECT_EQ(RenderPipeline::Active(), before);
}

}  // namespace
}  // namespace platform
