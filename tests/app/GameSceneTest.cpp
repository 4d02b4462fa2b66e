// The shipped main scene as the game loads it: the render pipeline settings it names are the
// active ones, so the frame is drawn with their sample count.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "app/GameScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform;

// The pipeline path the scene file names, read from the file rather than restated.
std::string NamedPipeline(const nlohmann::json& scene) {
    for (const nlohmann::json& object : scene.at("objects")) {
        for (const nlohmann::json& component :
             object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "RenderPipelineActivator") {
                return component.at("_renderPipelineAsset").at("asset").get<std::string>();
            }
        }
    }
    return {};
}

TEST(GameScene, ActivatesTheRenderPipelineTheSceneNames) {
    RegisterAllComponents();
    testsupport::TempDir dir;
    testsupport::OpenStoreIn(dir);
    AssetDatabase::SetRoot(SINKHOLE_SOURCE_DIR "/assets");
    const std::string named = NamedPipeline(
        nlohmann::json::parse(std::ifstream(SINKHOLE_SOURCE_DIR "/assets/Scenes/Main.json")));
    ASSERT_FALSE(named.empty()) << "the main scene names no render pipeline";
    const nlohmann::json settings = nlohmann::json::parse(
        std::ifstream(std::string(SINKHOLE_SOURCE_DIR "/assets/") + named + ".json"));
    const int samples = settings.at("msaaSampleCount").get<int>();
    ASSERT_GT(samples, 1) << named << " leaves the edges stair-stepped";

    LogCapture log;
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadGameScene(scene, std::nullopt, nullptr, &error)) << error;
    ASSERT_NE(RenderPipeline::Active(), nullptr);
    EXPECT_EQ(RenderPipeline::Active()->Path(), named);
    EXPECT_EQ(RenderPipeline::Current().msaaSampleCount, samples);
    scene.RunFrame(0.02f);
    const RenderStats& stats = scene.GetSystem<RenderSystem>()->LastFrameStats();
    EXPECT_TRUE(stats.offscreen);
    EXPECT_EQ(stats.msaaSamples, samples);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

}  // namespace
