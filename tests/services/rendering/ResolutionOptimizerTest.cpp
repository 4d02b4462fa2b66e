/*
 * Drives the resolution optimizer with a scripted screen, clock and frame counter, and reads its
 * decisions from the pipelines it activates, its getters and the log. Make builds an optimizer
 * whose Awake picks a render scale and a pipeline asset; the level tests then move the clock and
 * the counter between OnLevelStart and OnLevelEnd to simulate a frame rate. The platform is a
 * process-wide current object, so the fixture installs a new one before each test and removes it
 * afterwards.
 */
#include "services/rendering/ResolutionOptimizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/services/rendering/ScriptedResolutionPlatform.h"

namespace Utilities {
namespace {

using platform::LogCapture;
using platform::RenderPipelineAsset;
using platform::RenderPipelineAssetRef;
using platform::RenderPipelineSettings;

// The shadow map size is what sets these assets apart, and it goes into the name too: 1024 gives
// "Shadow1024".
RenderPipelineAssetRef Asset(int shadow) {
    RenderPipelineSettings settings;
    settings.mainLightShadowmapResolution = shadow;
    return std::make_shared<RenderPipelineAsset>(settings, "Shadow" + std::to_string(shadow));
}

class ResolutionOptimizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform = std::make_shared<ScriptedResolutionPlatform>();
        ResolutionPlatform::SetCurrent(platform);
    }
    // Clears the global pointer, so that no later test finds this test's screen still installed.
    void TearDown() override { ResolutionPlatform::SetCurrent(nullptr); }

    // Awake runs when the object becomes active, after the settings are in.
    ResolutionOptimizer* Make(float defaultDpi, int msaa = 1,
                              std::vector<RenderPipelineAssetRef> assets = {}) {
        // An empty list stands for the default three, so Make cannot produce an optimizer without
        // assets; the test for that case adds the component itself.
        if (assets.empty()) {
            assets = {Asset(1024), Asset(2048), Asset(4096)};
        }
        platform::GameObject* object = scene.CreateObject("Optimizer");
        // The object must be inactive before the component is added, or Awake would run at once
        // with empty settings.
        object->SetActive(false);
        auto* optimizer = object->AddComponent<ResolutionOptimizer>();
        ResolutionOptimizer::ResolutionSettings settings;
        settings.pipelineAssets = std::move(assets);
        settings.defaultRenderDpi = defaultDpi;
        optimizer->SetSettings(settings);
        optimizer->SetMsaa(msaa);
        object->SetActive(true);
        return optimizer;
    }

    platform::Scene scene;
    // Has the same name as the namespace, yet platform::Scene still resolves inside the class,
    // since a name before :: is looked up only among namespaces and types.
    std::shared_ptr<ScriptedResolutionPlatform> platform;
};

TEST_F(ResolutionOptimizerTest, DensityFromDpiWithThePortraitFloorAndThePipelinePick) {
    struct Case {
        const char* what;
        int width, height;
        float dpi, defaultDpi;
        float scale, density;
        int shadow;
        std::string index;
    };
    // Density is the scale times the screen's dpi, also when the floor sets the scale: 480 / 1080
    // = 0.4444 and 0.4444 * 440 = 195.56. Without the floor the scale is the default density over
    // the screen's, as in 150 / 440 = 0.3409. The index is the chosen asset's place in the list
    // 1024, 2048, 4096.
    const Case cases[] = {
        // Diagonal 2577, target 1464: scale 0.568, width 614, side 1329 picks 2048.
        {"440 dpi at 250", 1080, 2340, 440.0f, 250.0f, 0.5682f, 250.0f, 2048, "index=1"},
        // Width 368 < 480: the floor, 480 / 1080; the floored height 1040 picks 2048.
        {"440 dpi at 150", 1080, 2340, 440.0f, 150.0f, 0.4444f, 195.56f, 2048, "index=1"},
        // Below the wanted density: full scale, the screen's own density.
        {"200 dpi at 250", 1080, 2340, 200.0f, 250.0f, 1.0f, 200.0f, 4096, "index=2"},
        // Landscape has no floor.
        {"landscape", 2340, 1080, 440.0f, 150.0f, 0.3409f, 150.0f, 1024, "index=0"},
        // A screen that reports nothing is taken at the fallback density, not divided by 0.
        {"no dpi", 1080, 1920, 0.0f, 250.0f, 1.0f, 160.0f, 4096, "index=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform->width = c.width;
        platform->height = c.height;
        platform->dpi = c.dpi;
        // Optimizers from earlier rows stay in the scene, so the list is emptied to hold only what
        // this row's Awake activates.
        platform->activated.clear();
        LogCapture log;
        ResolutionOptimizer* optimizer = Make(c.defaultDpi);
        ASSERT_TRUE(optimizer->Active());
        EXPECT_NEAR(optimizer->RenderScale(), c.scale, 1e-3f);
        EXPECT_NEAR(optimizer->RenderDpi(), c.density, 0.05f);
        ASSERT_EQ(platform->activated.size(), 1u);
        EXPECT_EQ(platform->activated[0]->MainLightShadowmapResolution(), c.shadow);
        EXPECT_NEAR(platform->activated[0]->RenderScale(), c.scale, 1e-3f);
        EXPECT_TRUE(log.Contains(c.index));
        EXPECT_TRUE(log.Contains("[SystemService.Awake] actual new dpi: "));
    }
}

TEST_F(ResolutionOptimizerTest, TooSmallShadowMapsTakeTheLargestFirstAmongEqualsAtIndexMinusOne) {
    auto first = Asset(1024);
    auto second = Asset(1024);
    LogCapture log;
    // The default screen at 250 dpi needs more than 1024, as the first row of the density table
    // shows, so no entry is large enough and the index is -1.
    Make(250.0f, 1, {Asset(512), first, second});
    ASSERT_EQ(platform->activated.size(), 1u);
    // Compares pointers, which tells the two equal 1024 assets apart and shows that the listed
    // asset itself is activated.
    EXPECT_EQ(platform->activated[0], first);
    EXPECT_TRUE(log.Contains("shadow=1024 msaa=1 index=-1"));
}

TEST_F(ResolutionOptimizerTest, AnEmptyListIsAnErrorAndTheOptimizerStaysDown) {
    LogCapture log;
    platform::GameObject* object = scene.CreateObject("Optimizer");
    // The object is already active, so Awake runs inside AddComponent and finds no pipeline
    // assets.
    auto* optimizer = object->AddComponent<ResolutionOptimizer>();
    EXPECT_FALSE(optimizer->Active());
    EXPECT_TRUE(log.Contains("解像度がありえない: "));
    EXPECT_TRUE(platform->activated.empty());
    // On an optimizer that is down, the level calls must return before measuring; the missing
    // LevelEnd line below shows it.
    optimizer->OnLevelStart();
    optimizer->OnLevelEnd();
    EXPECT_FALSE(log.Contains("LevelEnd"));
}

TEST_F(ResolutionOptimizerTest, WithoutAPlatformItDoesNothingAndSaysNothing) {
    ResolutionPlatform::SetCurrent(nullptr);
    LogCapture log;
    // Make supplies its three assets, so the silence comes from the absent platform and not from
    // an empty list.
    ResolutionOptimizer* optimizer = Make(250.0f);
    optimizer->OnLevelStart();
    optimizer->OnLevelEnd();
    EXPECT_FALSE(optimizer->Active());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResolutionOptimizerTest, LevelsStepTheDensityOrMsaaByTheirAverageFrameTime) {
    struct Case {
        const char* what;
        float screenDpi;
        float startDpi;  // the default density asked for at creation
        int msaa;
        int frames;      // over one second of wall clock
        float density;   // _renderDpi after the level
        int activeMsaa;  // on the last activated asset
        size_t activations;
    };
    // Over one second, 62 frames average about 16.1 ms, 40 frames 25 ms and 20 frames 50 ms. Steps
    // are a tenth of the current density: 250 becomes 275 or 225. Awake accounts for one
    // activation and a changed setting for a second, so the row that changes nothing expects 1.
    const Case cases[] = {
        // 62.5 fps with the screen above the density: +10 %.
        {"fast, room to grow", 440.0f, 250.0f, 1, 62, 275.0f, 1, 2},
        // 62.5 fps at the screen's own density with MSAA 1: MSAA 2, same density.
        {"fast, at the screen", 200.0f, 250.0f, 1, 62, 200.0f, 2, 2},
        // 20 fps with MSAA 1: -10 %.
        {"slow", 440.0f, 250.0f, 1, 20, 225.0f, 1, 2},
        // 20 fps with MSAA 4: MSAA halves to 2, the density stays.
        {"slow with msaa", 440.0f, 250.0f, 4, 20, 250.0f, 2, 2},
        // 40 fps with MSAA 1: nothing.
        {"between", 440.0f, 250.0f, 1, 40, 250.0f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform->dpi = c.screenDpi;
        platform->activated.clear();
        // Clock and counter start away from zero, so only differences give the right result: 101 s
        // over 1062 frames would be about 95 ms and would look slow in each row.
        platform->seconds = 100.0;
        platform->frame = 1000;
        ResolutionOptimizer* optimizer = Make(c.startDpi, c.msaa);
        optimizer->OnLevelStart();
        platform->seconds += 1.0;
        platform->frame += c.frames;
        LogCapture log;
        optimizer->OnLevelEnd();
        EXPECT_EQ(log.Count("LevelEnd: t=1.000 avgFrameTime="), 1);
        EXPECT_NEAR(optimizer->RenderDpi(), c.density, 0.05f);
        // Stops the test on a wrong count, which also keeps back() from being called on an empty
        // list.
        ASSERT_EQ(platform->activated.size(), c.activations);
        EXPECT_EQ(platform->activated.back()->MsaaSampleCount(), c.activeMsaa);
        // Decisions start from the designer's MSAA every time.
        EXPECT_EQ(optimizer->Msaa(), c.msaa);
    }
}

TEST_F(ResolutionOptimizerTest, AFailedLevelMeasuresTooAndAnEndWithoutAStartStepsDown) {
    platform->seconds = 5000.0;
    platform->frame = 100;
    ResolutionOptimizer* optimizer = Make(250.0f);
    LogCapture log;
    // No start: measured from time 0 and frame 0, 50 s a frame.
    optimizer->OnLevelFail();
    // 5000 s over 100 frames is 50 s, printed as 50000 ms. That counts as slow, and with MSAA at 1
    // the density gives way: 250 * 0.9 = 225.
    EXPECT_TRUE(log.Contains("LevelFail: t=5000.000 avgFrameTime=50000.00"));
    EXPECT_NEAR(optimizer->RenderDpi(), 225.0f, 0.05f);
}

}  // namespace
}  // namespace Utilities
