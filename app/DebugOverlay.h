#pragma once
// A debugging display drawn over the game in a window (Dear ImGui): the frame time graph and
// where the frame's time goes, draw calls and live objects, what the resolution optimizer
// decided, and the current level's figures. Off unless asked for (--overlay); F1 toggles it.
// Headless runs have no window and no overlay.
// A scene system added after the UI's, so it draws over everything.
#include <array>

#include "platform/core/Scene.h"

namespace platform {
class RenderSystem;
}  // namespace platform

class DebugOverlay final : public platform::SceneSystem {
  public:
    DebugOverlay(platform::Scene& scene, bool visible);
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Built with Dear ImGui; without it the overlay never draws.
    static bool Available();

    static constexpr int kHistory = 180;

    void Render() override;

  private:
    void Draw(int width, int height);

    platform::Scene& scene_;
    platform::RenderSystem* render_ = nullptr;
    bool visible_;
    bool started_ = false;
    bool failed_ = false;
    std::array<float, kHistory> frameMs_{};
    int next_ = 0;
};
