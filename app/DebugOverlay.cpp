/*
 * Draws a Dear ImGui window of timings and game figures over the frame. Render runs as a scene
 * system and hands the screen size to Draw, which stores the frame's time, reads the F1 toggle
 * and, while visible, rebuilds the whole window from the present state of the scene, renderer and
 * optimizer. ImGui itself starts on the first visible frame, and a failed start ends drawing for
 * good. Without SINKHOLE_HAS_IMGUI, Render does nothing.
 */
#include "app/DebugOverlay.h"

#include <algorithm>
#include <string>

#include "game/combat/EnemyController.h"
#include "game/flow/Main.h"
#include "game/phases/PhaseController.h"
#include "game/phases/PhaseManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/GlUtilities.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "services/rendering/ResolutionOptimizer.h"

#ifdef SINKHOLE_HAS_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#endif

namespace {
const char* StateName(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::Loading:
            return "Loading";
        case GameState::Playing:
            return "Playing";
        case GameState::Completed:
            return "Completed";
        case GameState::Failed:
            return "Failed";
    }
    // Reached by a value that has no case above, so the caller still gets printable text.
    return "?";
}
}  // namespace

bool DebugOverlay::Available() {
#ifdef SINKHOLE_HAS_IMGUI
    return true;
#else
    return false;
#endif
}

DebugOverlay::DebugOverlay(platform::Scene& scene, bool visible)
    : scene_(scene), visible_(visible) {
    // Looked up once, so the RenderSystem has to be in the scene before the overlay is built; with
    // a null pointer Render draws nothing.
    render_ = scene.GetSystem<platform::RenderSystem>();
    if (!Available() && visible) {
        platform::Log::Warning("[DebugOverlay] built without Dear ImGui; no overlay");
    }
}

DebugOverlay::~DebugOverlay() {
#ifdef SINKHOLE_HAS_IMGUI
    // Set only after the backend has started, so an overlay that was never shown or failed to
    // start has nothing to free. The backend shuts down first because it needs the context.
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
#endif
}

void DebugOverlay::Render() {
    if (render_ != nullptr && Available()) {
        Draw(platform::Screen::Width(), platform::Screen::Height());
    }
}

void DebugOverlay::Draw(int width, int height) {
    // Stored before the visibility test, so the graph already has history when the overlay is
    // opened. next_ is the slot to write, and after slot 179 it wraps to 0, over the oldest
    // sample.
    frameMs_[static_cast<size_t>(next_)] = static_cast<float>(scene_.LastFrameTimings().frameMs);
    next_ = (next_ + 1) % kHistory;
    // Read while hidden too, or F1 could not bring the overlay back.
    if (platform::Input::GetKeyDown(platform::KeyCode::F1)) {
        visible_ = !visible_;
    }
    if (!visible_ || failed_) {
        return;
    }
#ifdef SINKHOLE_HAS_IMGUI
    if (!started_) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // A null name keeps ImGui from writing its settings file to the working directory.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        // The shader version line has to match the kind of context: GLSL ES for an ES context,
        // desktop GLSL otherwise.
        if (!ImGui_ImplOpenGL3_Init(platform::GlIsEs() ? "#version 300 es" : "#version 330")) {
            platform::Log::Error("[DebugOverlay] Dear ImGui did not start on this context");
            // Freed here because the destructor cleans up only when started_ is set; failed_ then
            // prevents a new attempt on every frame.
            ImGui::DestroyContext();
            failed_ = true;
            return;
        }
        started_ = true;
    }
    ImGuiIO& io = ImGui::GetIO();
    // Only ImGui's OpenGL renderer backend is used, so display size and frame time are supplied by
    // hand.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs time to advance between frames, so a zero delta is raised to 0.1 ms.
    io.DeltaTime = std::max(platform::Time::UnscaledDeltaTime(), 1e-4f);
    // Stays 1 up to a width of 540, grows in proportion and stops at 3: a width of 1080 gives 2,
    // and 1620 or more gives 3.
    const float scale = std::clamp(static_cast<float>(width) / 540.0f, 1.0f, 3.0f);
    io.FontGlobalScale = scale;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // Under the HUD's top row, at the left.
    ImGui::SetNextWindowPos(ImVec2(8.0f * scale, static_cast<float>(height) * 0.22f),
                            ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Debug (F1)", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);

    const platform::FrameTimings& t = scene_.LastFrameTimings();
    float worst = 0.0f;
    float sum = 0.0f;
    for (float ms : frameMs_) {
        worst = std::max(worst, ms);
        sum += ms;
    }
    ImGui::Text("frame %.2f ms  (avg %.2f, worst %.2f)", t.frameMs, sum / kHistory, worst);
    // The newest sample sits at the right edge.
    ImGui::PlotLines("##frames", frameMs_.data(), kHistory, next_, nullptr, 0.0f,
                     std::max(worst, 17.0f), ImVec2(260.0f * scale, 50.0f * scale));
    ImGui::Text("fixed %.2f ms (%d steps)  physics %.2f ms", t.fixedUpdateMs, t.fixedSteps,
                t.fixedSystemsMs);
    ImGui::Text("update %.2f ms  render %.2f ms", t.updateMs, t.renderMs);
    // Render has already ruled out a null render_ before calling Draw.
    const platform::RenderStats& r = render_->LastFrameStats();
    ImGui::Text("draw calls %d  batches %d  instances %d", r.drawCalls, r.batches, r.instances);
    ImGui::Text("live objects %zu  scene %d x %d", scene_.ObjectCount(), r.sceneWidth,
                r.sceneHeight);

    ImGui::Separator();
    if (const auto* optimizer = Utilities::ResolutionOptimizer::Instance();
        optimizer != nullptr && optimizer->Active()) {
        const auto& d = optimizer->LastDecision();
        ImGui::Text("density %.1f dpi (screen %.0f)", optimizer->RenderDpi(),
                    optimizer->PhysicalDpi());
        ImGui::Text("render scale %.3f  MSAA %d  shadow %d", d.renderScale, d.msaa,
                    d.shadowResolution);
        ImGui::Text("pipeline %s", d.asset ? d.asset->Path().c_str() : "-");
        ImGui::Text("last level %.2f ms a frame", optimizer->LastAverageFrameTime());
    } else {
        ImGui::Text("resolution optimizer: idle");
    }

    ImGui::Separator();
    // These objects are looked up afresh on each visible frame, so no pointer outlives a level
    // change; a line is left out when its object is not found.
    if (const Main* main = scene_.FindObjectOfType<Main>()) {
        if (const auto* states = main->GameStateMachineOf()) {
            ImGui::Text("state %s", StateName(states->CurrentState()));
        }
    }
    if (const auto* player = scene_.FindObjectOfType<Game::PlayerController>()) {
        ImGui::Text("score %d  level %d", player->CurrentScore(), player->CurrentLevel());
    }
    if (const auto* phases = scene_.FindObjectOfType<Game::PhaseManager>()) {
        const Game::PhaseController* phase = phases->CurrentPhaseController();
        // A dash means there is no current phase; a type other than Collecting prints as
        // Attacking.
        ImGui::Text("phase %s", phase == nullptr                               ? "-"
                                : phase->Type() == Game::PhaseType::Collecting ? "Collecting"
                                                                               : "Attacking");
    }
    if (const auto* enemy = scene_.FindObjectOfType<Game::EnemyController>()) {
        ImGui::Text("enemy hit points %d", enemy->CurrentNumber());
    }
    ImGui::End();
    // Completes the draw lists that GetDrawData returns; the backend call after it issues the
    // actual GL draws.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#else
    (void)width;
    (void)height;
#endif
}
