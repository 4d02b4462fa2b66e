// Frames at 1080 x 1920 on the GL backend, each against a frame that only clears and draws the
// same UI under the same window:
// - shipped levels as the game builds and plays them (the largest, Level09, and the islands
//   level, Level06, whose sea fills much of the view), with the game's own HUD;
// - 500 number blocks (two of the shipped digit glyphs each) laid out in a grid over a ground
//   plane with a stand-in HUD, which counts the draw calls of many blocks.
// Run with SDL_VIDEODRIVER=offscreen for Mesa.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "bench/support/game/HeadlessGame.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderSystem.h"
#include "services/rendering/ResolutionOptimizer.h"

using namespace platform;

namespace {

constexpr int kBlocks = 500;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Figures {
    int drawCalls = -1;
    int instances = 0;
    int batches = 0;
};
Figures g_blocks;
Figures g_blocksMsaa;
Figures g_blocksSea;
Figures g_blocksLow;

// The shipped glyph mesh of a digit, as the game's number blocks show it.
std::shared_ptr<Mesh> GlyphMesh(int digit) {
    std::string error;
    std::shared_ptr<Mesh> mesh =
        RenderAssets::LoadMesh(Format("Glyphs/None/Digit{0}", digit), &error);
    if (!mesh) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    }
    return mesh;
}

RectTransform* Element(Scene& scene, const char* name, Transform& parent, Vector2 anchor,
                       Vector2 position, Vector2 size) {
    auto* rt = scene.CreateObject(name, &parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

Text* Label(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 position,
            const char* text, float size) {
    RectTransform* rt = Element(scene, name, parent, anchor, position, {900, size * 1.4f});
    Text* label = rt->GetGameObject().AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetOutlineColor(Color(0.1f, 0.1f, 0.25f));
    label->SetOutlineWidth(5);
    return label;
}

// What the player sees over play: countdown, score, hint and a retry button.
void AddHud(Scene& scene) {
    UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Transform& root = canvas->GetTransform();
    Label(scene, "Countdown", root, {0.5f, 1.0f}, {0, -100}, "0:27", 120);
    Label(scene, "Score", root, {0.5f, 1.0f}, {0, -260}, "Score 1280", 96);
    Label(scene, "Hint", root, {0.5f, 0.0f}, {0, 420}, "Hold to shoot", 72);
    RectTransform* button = Element(scene, "Retry", root, {0.5f, 0.0f}, {0, 180}, {560, 180});
    Image* image = button->GetGameObject().AddComponent<Image>();
    image->SetColor(Color(0.95f, 0.55f, 0.1f));
    image->SetShape(ImageShape::RoundedRectangle);
    image->SetCornerRadius(90);
    button->GetGameObject().AddComponent<Button>();
    Text* caption =
        Label(scene, "Caption", button->GetTransform(), {0.5f, 0.5f}, {0, 0}, "Retry", 84);
    caption->SetRaycastTarget(false);
}

void AddCamera(Scene& scene) {
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(0.55f, 0.75f, 0.95f));
    cam->GetTransform().SetPosition({0.0f, 36.0f, -16.0f});
    cam->GetTransform().SetEulerAngles({62.0f, 0.0f, 0.0f});
}

void BuildBlocks(Scene& scene, bool gpu = true, bool sea = false) {
    // The null-backend run leaves the UI out too, so it measures the engine's side alone.
    if (gpu) {
        scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>());
    }
    AddCamera(scene);
    GameObject* sun = scene.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

    auto ground = std::make_shared<Material>("Ground");
    ground->SetColor("_BaseColor", Color(0.8f, 0.82f, 0.86f));
    ground->SetColor("_SideColor", Color(0.6f, 0.62f, 0.7f));
    GameObject* plane = scene.CreateObject("Ground");
    if (sea) {
        // The sea in place of the ground: the moving, shader-named surface over the whole view.
        auto water = std::make_shared<Material>("Sea", "Sea");
        water->SetColor("_BaseColor", Color(0.18f, 0.6f, 0.84f));
        water->SetColor("_BeforeBaseColor", Color(0.18f, 0.6f, 0.84f));
        water->SetFloat("_TransitionRate", 1.0f);
        water->SetColor("_SheenColor", Color(0.87f, 0.96f, 1.0f, 0.7f));
        water->SetFloat("_WaveHeight", 0.12f);
        water->SetFloat("_WaveLength", 7.0f);
        water->SetFloat("_WaveSpeed", 1.2f);
        ground = water;
    }
    plane->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreatePlane(60.0f, sea ? 128 : 1));
    auto* groundRenderer = plane->AddComponent<MeshRenderer>();
    groundRenderer->SetSharedMaterial(ground);
    groundRenderer->SetCastShadows(!sea);

    std::vector<std::shared_ptr<Mesh>> glyphs;
    for (int d = 0; d < 10; ++d) {
        glyphs.push_back(GlyphMesh(d));
    }
    auto glyph = std::make_shared<Material>("Glyph");
    glyph->SetColor("_SideColor", Color(0.25f, 0.27f, 0.35f));
    glyph->SetVector("_FaceAxis", Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    for (int i = 0; i < kBlocks; ++i) {
        GameObject* block = scene.CreateObject("NumberBlock");
        block->GetTransform().SetPosition({static_cast<float>(i % 20) * 2.2f - 21.0f, 1.0f,
                                           static_cast<float>(i / 20) * 2.0f - 20.0f});
        block->GetTransform().SetEulerAngles({30.0f, 0.0f, 0.0f});
        block->GetTransform().SetLocalScale({0.4f, 0.4f, 0.4f});
        const int number = i % 100;
        MaterialPropertyBlock tint;
        tint.SetColor("_BaseColor", Color::Lerp(Color(1.0f, 0.82f, 0.25f),
                                                Color(0.95f, 0.35f, 0.3f), number / 99.0f));
        for (int place = 0; place < 2; ++place) {
            GameObject* g = scene.CreateObject("Glyph", &block->GetTransform());
            g->GetTransform().SetLocalPosition({place == 0 ? -0.6f : 0.6f, 0.0f, 0.0f});
            // A glyph is a quarter of the two-unit cell high; scaled to fill it.
            g->GetTransform().SetLocalScale({4.0f, 4.0f, 1.5f});
            const int digit = place == 0 ? number / 10 : number % 10;
            g->AddComponent<MeshFilter>()->SetSharedMesh(glyphs[static_cast<size_t>(digit)]);
            auto* renderer = g->AddComponent<MeshRenderer>();
            renderer->SetSharedMaterial(glyph);
            renderer->SetPropertyBlock(tint);
        }
    }
    if (gpu) {
        AddHud(scene);
    }
}

void Frame(Scene& scene) {
    scene.RunFrame(1.0f / 60.0f);
    glFinish();  // the GPU's share of the frame counts too
}

void Record(Scene& scene, Figures& figures) {
    const RenderStats& stats = scene.GetSystem<RenderSystem>()->LastFrameStats();
    figures.drawCalls = stats.drawCalls;
    figures.instances = stats.instances;
    figures.batches = stats.batches;
}

void BM_ClearAndUiFrame(benchmark::State& state) {
    Time::Reset();
    RenderPipeline::SetActive(nullptr);
    Scene scene;
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>());
    AddCamera(scene);
    AddHud(scene);
    Frame(scene);
    for (auto _ : state) {
        Frame(scene);
    }
}

void BM_NumberBlocksFrame(benchmark::State& state) {
    Time::Reset();
    RenderPipeline::SetActive(nullptr);
    Scene scene;
    BuildBlocks(scene);
    Frame(scene);  // uploads meshes and builds the shaders
    // SINKHOLE_BENCH_SCREENSHOT=file.png keeps a picture of the measured frame.
    if (const char* shot = std::getenv("SINKHOLE_BENCH_SCREENSHOT")) {
        Screenshot::SavePng(shot);
    }
    for (auto _ : state) {
        Frame(scene);
    }
    Record(scene, g_blocks);
    state.counters["draw_calls"] = g_blocks.drawCalls;
    state.counters["instances"] = g_blocks.instances;
}

// The engine's own share: the same scene batched and counted by the null backend.
void BM_NumberBlocksFrameNullBackend(benchmark::State& state) {
    Time::Reset();
    RenderPipeline::SetActive(nullptr);
    Scene scene;
    BuildBlocks(scene, false);
    for (auto _ : state) {
        scene.RunFrame(1.0f / 60.0f);
    }
}

// The same frame at render scale 0.75 with 4x MSAA, as a phone pipeline asset might ask.
void BM_NumberBlocksFrameScaledMsaa4(benchmark::State& state) {
    Time::Reset();
    RenderPipeline::SetActive(
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{0.75f, 4, 2048}));
    Scene scene;
    BuildBlocks(scene);
    Frame(scene);
    for (auto _ : state) {
        Frame(scene);
    }
    Record(scene, g_blocksMsaa);
    state.counters["draw_calls"] = g_blocksMsaa.drawCalls;
    RenderPipeline::SetActive(nullptr);
}

// The same frame with the sea in place of the ground.
void BM_NumberBlocksFrameWithSea(benchmark::State& state) {
    Time::Reset();
    RenderPipeline::SetActive(nullptr);
    Scene scene;
    BuildBlocks(scene, true, true);
    Frame(scene);
    for (auto _ : state) {
        Frame(scene);
    }
    Record(scene, g_blocksSea);
    state.counters["draw_calls"] = g_blocksSea.drawCalls;
}

// A 1080 x 1920 phone reporting 440 dpi, as the resolution optimizer sees it.
class BenchScreen final : public Utilities::ResolutionPlatform {
  public:
    int ScreenWidth() const override { return kWidth; }
    int ScreenHeight() const override { return kHeight; }
    float ScreenDpi() const override { return 440.0f; }
    int FrameCount() const override { return 0; }
    double WallSeconds() const override { return 0.0; }
    void ActivatePipeline(const RenderPipelineAssetRef& asset) override {
        RenderPipeline::SetActive(asset);
    }
};

// Activates where the optimizer lands after a slow level: 250 dpi less 10 %, which needs no
// more than the Low asset's 1024 shadow map (the shipped Low, Medium and High values), MSAA 1.
// The optimizer lives in `scene`; the label says what it chose.
std::string ActivateOptimizerLow(Scene& scene) {
    Utilities::ResolutionPlatform::SetCurrent(std::make_shared<BenchScreen>());
    GameObject* holder = scene.CreateObject("ResolutionOptimizer");
    holder->SetActive(false);
    auto* optimizer = holder->AddComponent<Utilities::ResolutionOptimizer>();
    Utilities::ResolutionOptimizer::ResolutionSettings settings;
    settings.pipelineAssets = {
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{1.0f, 1, 1024}, "Low"),
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{1.0f, 2, 2048}, "Medium"),
        std::make_shared<RenderPipelineAsset>(RenderPipelineSettings{1.0f, 4, 4096}, "High")};
    optimizer->SetSettings(settings);
    holder->SetActive(true);
    optimizer->TryChangeResolution(50.0);  // 20 fps
    const auto& decision = optimizer->LastDecision();
    return Format("{0} at scale {1:F3}, MSAA {2}", decision.asset->Path(), decision.renderScale,
                  decision.msaa);
}

void DeactivateOptimizer() {
    RenderPipeline::SetActive(nullptr);
    Utilities::ResolutionPlatform::SetCurrent(nullptr);
}

void BM_NumberBlocksFrameOptimizerLow(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    state.SetLabel(ActivateOptimizerLow(scene));
    BuildBlocks(scene);
    Frame(scene);
    for (auto _ : state) {
        Frame(scene);
    }
    Record(scene, g_blocksLow);
    state.counters["draw_calls"] = g_blocksLow.drawCalls;
    DeactivateOptimizer();
}

// --- Shipped levels, as the game builds and plays them ---------------------------------------

// Loading and the blocks' first fall, played without drawing, as the game's own benchmark
// warms up; the measured frames that follow are frames of the collecting phase.
constexpr int kLevelWarmUpFrames = 200;

Figures g_level;
Figures g_levelClear;
Figures g_levelLow;
Figures g_levelLowClear;
Figures g_sea;
Figures g_seaClear;

enum class LevelView {
    Whole,      // everything the game draws
    ClearAndUi  // the camera only clears (no renderer, no sky): the HUD alone over it
};

// Leaves the level's 3D scene out of the picture: its renderers and its sky. Nobody is playing,
// so no block changes its number and nothing turns a renderer back on.
void HideScene(Scene& scene) {
    for (Renderer* renderer : scene.FindObjectsOfType<Renderer>()) {
        renderer->SetEnabled(false);
    }
    for (Environment* environment : scene.FindObjectsOfType<Environment>()) {
        environment->SetEnabled(false);
    }
    RenderEnvironment::Reset();
}

// What the window runner clears before each frame.
void ClearWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The drawing of one frame: the window's clear, then the frame's render stage (the 3D scene, then
// the HUD, the order the scene runs them in) and the GPU's work on it up to glFinish.
void DrawFrame(Scene& scene) {
    ClearWindow();
    scene.GetSystem<RenderSystem>()->Render();
    scene.GetSystem<UiRenderSystem>()->Render();
    glFinish();
}

// Plays `level` with nobody at the controls and times the drawing of each frame played. The
// game's own ticks (physics, components) run between the timed drawings, untimed: the game
// benchmark measures those. Beside the wall time, `cpu_ms` is the CPU time of all the process's
// threads in the drawing, the rasteriser's included, which a busy machine moves less.
void RunLevelFrames(benchmark::State& state, const char* level, LevelView shown, bool low,
                    Figures& figures) {
    using Clock = std::chrono::steady_clock;
    RenderPipeline::SetActive(nullptr);
    bench::HeadlessGame game({SINKHOLE_SOURCE_DIR "/assets", level, bench::Player::Nobody, 1});
    Scene& scene = game.GameScene();
    // The main scene has activated its own pipeline (High) as it loaded; Low replaces it.
    const std::string chosen = low ? ActivateOptimizerLow(scene) + "; " : std::string();
    game.Play(kLevelWarmUpFrames);
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>());
    UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
    if (shown == LevelView::ClearAndUi) {
        HideScene(scene);
    }
    game.Play(1);
    DrawFrame(scene);  // uploads meshes and builds the shaders
    if (const char* shot = std::getenv("SINKHOLE_BENCH_LEVEL_SCREENSHOT");
        shot != nullptr && shown == LevelView::Whole) {
        Screenshot::SavePng(Format("{0}-{1}{2}.png", shot, level + 7, low ? "-low" : ""));
    }
    double cpu = 0.0;
    for (auto _ : state) {
        game.Play(1);
        const double cpuStart = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        DrawFrame(scene);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += ProcessCpuSeconds() - cpuStart;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    Record(scene, figures);
    state.counters["draw_calls"] = figures.drawCalls;
    state.counters["instances"] = figures.instances;
    const RenderStats& drawn = scene.GetSystem<RenderSystem>()->LastFrameStats();
    state.SetLabel(Format("{0}scene {1} x {2}, MSAA {3}, shadow map {4}", chosen, drawn.sceneWidth,
                          drawn.sceneHeight, drawn.msaaSamples,
                          RenderPipeline::Current().mainLightShadowmapResolution));
    // The game is gone before the next case; the GL objects go with its backend now, while the
    // window's context is still current.
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(nullptr);
    UiRenderSystem::Ensure(scene)->SetBackend(nullptr);
    if (low) {
        DeactivateOptimizer();
    }
}

void BM_Level09Frame(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level09", LevelView::Whole, false, g_level);
}
void BM_Level09ClearAndUiFrame(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level09", LevelView::ClearAndUi, false, g_levelClear);
}
void BM_Level09FrameOptimizerLow(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level09", LevelView::Whole, true, g_levelLow);
}
void BM_Level09ClearAndUiFrameOptimizerLow(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level09", LevelView::ClearAndUi, true, g_levelLowClear);
}
// The islands level: the only shipped level with the sea, which covers much of its view.
void BM_Level06SeaFrame(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level06", LevelView::Whole, false, g_sea);
}
void BM_Level06ClearAndUiFrame(benchmark::State& state) {
    RunLevelFrames(state, "Levels/Level06", LevelView::ClearAndUi, false, g_seaClear);
}

// `target` for the 500 blocks, whose draw calls are held to 30; a level's are only shown.
void PrintDrawCalls(const char* label, const Figures& f, bool target = true) {
    if (f.drawCalls < 0) {
        return;
    }
    std::printf("draw calls per frame, %-36s %4d  (%d batches, %d instances%s)\n", label,
                f.drawCalls, f.batches, f.instances,
                !target             ? ""
                : f.drawCalls <= 30 ? "; target <= 30: met"
                                    : "; target <= 30: MISSED");
}

}  // namespace

BENCHMARK(BM_Level09ClearAndUiFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_Level09Frame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_Level09FrameOptimizerLow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_Level09ClearAndUiFrameOptimizerLow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_Level06ClearAndUiFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_Level06SeaFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_ClearAndUiFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_NumberBlocksFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_NumberBlocksFrameScaledMsaa4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_NumberBlocksFrameWithSea)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_NumberBlocksFrameOptimizerLow)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5);
BENCHMARK(BM_NumberBlocksFrameNullBackend)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetMinimumLevel(LogLevel::Warning);
    AssetDatabase::SetRoot(SINKHOLE_SOURCE_DIR "/assets");
    Window window;
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.highDpi = false;
    if (!window.Open(options)) {
        std::printf("render_bench: no GL window could be opened; nothing measured\n");
        return 0;
    }
    std::printf("window %d x %d, GL %s on %s; the comparison frame clears and draws the HUD%s\n",
                window.DrawableWidth(), window.DrawableHeight(),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                Font::Default() != nullptr ? "" : " (no font installed: no text drawn)");
    const int result = bench::RunWithRatios(
        argc, argv,
        {{"Level09 + HUD frame / its clear + HUD frame", "BM_Level09Frame",
          "BM_Level09ClearAndUiFrame", 1.5},
         {"Level06 (the sea) + HUD frame / its clear + HUD frame", "BM_Level06SeaFrame",
          "BM_Level06ClearAndUiFrame", 1.5},
         {"Level09 / its clear + HUD, in CPU time of all threads", "BM_Level09Frame:cpu_ms",
          "BM_Level09ClearAndUiFrame:cpu_ms", 0.0},
         {"Level06 / its clear + HUD, in CPU time of all threads", "BM_Level06SeaFrame:cpu_ms",
          "BM_Level06ClearAndUiFrame:cpu_ms", 0.0},
         {"Level09 at the optimizer's Low / its clear + HUD at Low", "BM_Level09FrameOptimizerLow",
          "BM_Level09ClearAndUiFrameOptimizerLow", 1.5},
         {"Level09 at the optimizer's Low / the clear + HUD at High", "BM_Level09FrameOptimizerLow",
          "BM_Level09ClearAndUiFrame", 0.0},
         {"Level09 at the optimizer's Low / the full Level09 frame", "BM_Level09FrameOptimizerLow",
          "BM_Level09Frame", 0.0},
         {"500 number blocks + UI frame / clear + UI frame", "BM_NumberBlocksFrame",
          "BM_ClearAndUiFrame", 0.0},
         {"500 blocks + UI at scale 0.75, MSAA 4 / clear + UI frame",
          "BM_NumberBlocksFrameScaledMsaa4", "BM_ClearAndUiFrame", 0.0},
         {"500 blocks + UI over the sea / clear + UI frame", "BM_NumberBlocksFrameWithSea",
          "BM_ClearAndUiFrame", 0.0},
         {"500 blocks + UI at the optimizer's Low / the full frame",
          "BM_NumberBlocksFrameOptimizerLow", "BM_NumberBlocksFrame", 0.0},
         {"500 blocks frame on GL / the same batched for the null backend", "BM_NumberBlocksFrame",
          "BM_NumberBlocksFrameNullBackend", 0.0}});
    PrintDrawCalls("Level09 + HUD:", g_level, false);
    PrintDrawCalls("Level09's clear + HUD:", g_levelClear, false);
    PrintDrawCalls("Level09 at the optimizer's Low:", g_levelLow, false);
    PrintDrawCalls("Level09's clear + HUD at Low:", g_levelLowClear, false);
    PrintDrawCalls("Level06 (the sea) + HUD:", g_sea, false);
    PrintDrawCalls("Level06's clear + HUD:", g_seaClear, false);
    PrintDrawCalls("500 blocks (1000 glyphs), shadows on:", g_blocks);
    PrintDrawCalls("the same at scale 0.75, MSAA 4:", g_blocksMsaa);
    PrintDrawCalls("the same over the sea:", g_blocksSea);
    PrintDrawCalls("the same at the optimizer's Low:", g_blocksLow);
    window.Close();
    return result;
}
