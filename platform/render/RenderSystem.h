#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/PlacedList.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace platform {

struct RenderStats {
    int cameras = 0;
    int batches = 0;
    int instances = 0;
    int drawCalls = 0;
    // The size and samples the window's cameras drew at; offscreen when scaled or multisampled.
    bool offscreen = false;
    int sceneWidth = 0;
    int sceneHeight = 0;
    int msaaSamples = 1;
    int overlays = 0;
};

// Something drawn after the 3D scene is on the window, at the window's full resolution.
struct OverlayContext {
    int width;
    int height;
    RenderBackend& backend;
};
using OverlayStage = std::function<void(const OverlayContext&)>;

// Draws the scene once per frame (after LateUpdate) through a backend: every enabled camera in
// depth order, each seeing the enabled renderers of active objects. Renderers, cameras and
// lights sign themselves in while enabled. Starts with the null backend.
// Cameras without a target texture draw into the window; when the active render pipeline has a
// render scale other than 1 or MSAA they draw into an off-screen target of that size and sample
// count, which is then scaled over the window. Overlay stages (the UI) come after that, at the
// window's full resolution.
class RenderSystem final : public SceneSystem {
  public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() const { return *backend_; }

    // Copies of one mesh with one material share a draw call when on (the default).
    void SetInstancingEnabled(bool enabled) { instancing_ = enabled; }
    bool InstancingEnabled() const { return instancing_; }
    const Color& AmbientLight() const { return ambient_; }
    void SetAmbientLight(const Color& color) { ambient_ = color; }

    void Render() override;

    // Stages run in ascending order, ties in the order added; the id removes one again.
    int AddOverlay(OverlayStage stage, int order = 0, const void* owner = nullptr);
    void RemoveOverlay(int id);
    void RemoveOverlays(const void* owner);

    // The scene target for a window size under the active pipeline, or the window size with
    // one sample when no off-screen pass is needed.
    static SceneTarget SceneTargetFor(int windowWidth, int windowHeight, bool& offscreen);
    const RenderStats& LastFrameStats() const { return stats_; }

    // The batches a camera would draw this frame, in draw order.
    std::vector<DrawBatch> BuildBatches(const Camera& camera) const;
    ViewData BuildView(const Camera& camera, const std::vector<DrawBatch>& batches) const;

    Camera* MainCamera() const;
    // Enabled cameras in ascending depth, ties in the order they were enabled.
    std::vector<Camera*> SortedCameras() const;
    Light* MainLight() const;

    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);

  private:
    std::unique_ptr<RenderBackend> backend_;
    // In the order they were enabled; each holds its place, so that tens of thousands of them
    // come and go in constant time each.
    PlacedList<Renderer> renderers_{&Renderer::registryIndex_};
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    Color ambient_{0.45f, 0.45f, 0.5f, 1.0f};
    bool instancing_ = true;
    RenderStats stats_;
    struct Overlay {
        int id;
        int order;
        const void* owner;
        OverlayStage stage;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
};

}  // namespace platform
