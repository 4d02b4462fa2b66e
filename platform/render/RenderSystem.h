#pragma once
#include <memory>
#include <vector>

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
};

// Draws the scene once per frame (after LateUpdate) through a backend: every enabled camera in
// depth order, each seeing the enabled renderers of active objects. Renderers, cameras and
// lights sign themselves in while enabled. Starts with the null backend.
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
    const std::vector<Renderer*>& Renderers() const { return renderers_; }

  private:
    Scene& scene_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    Color ambient_{0.45f, 0.45f, 0.5f, 1.0f};
    bool instancing_ = true;
    RenderStats stats_;
};

}  // namespace platform
