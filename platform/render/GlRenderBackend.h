#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace platform {

class ClipVolume;
class GlMaterialPrograms;
class GlTextureCache;

// Draws through OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is current when the first
// frame starts): one lit shader that gives faces "_BaseColor" and sides "_SideColor", adds
// "_EmissionColor", and darkens what the main light's shadow map hides; materials of the
// "Unlit" shader skip the lighting. Each batch is one
// instanced draw call. GPU copies of meshes and textures are made on first use, remade when
// their version changes and freed once the mesh or texture is gone.
class GlRenderBackend final : public RenderBackend {
  public:
    explicit GlRenderBackend(int shadowMapResolution = 2048);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    const char* Name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void PrepareSceneTarget(const SceneTarget& target) override;
    BackendStats RenderView(const ViewData& view, const std::vector<DrawBatch>& batches) override;
    void PresentScene(int windowWidth, int windowHeight) override;
    void BeginOverlay(int width, int height) override;
    void ClearTarget(const RenderTexture* target, bool clearDepth, bool clearColor,
                     const Color& color) override;
    void EndFrame() override;

    // False when no context was current or the shaders did not build (logged once).
    bool Ready() const { return ready_; }
    void SetShadowMapResolution(int resolution) override;
    // The colour texture of a created render texture (resolved when multisampled), or 0.
    unsigned ColorTextureOf(const RenderTexture& texture);
    // Whether half-float targets are drawn in half floats (desktop GL, or ES with
    // GL_EXT_color_buffer_float); otherwise they fall back to RGBA8 with one warning.
    bool HalfFloatTargets() const { return halfFloatTargets_; }
    // RGBA8 rows from the bottom up; false when the texture has no GPU copy.
    bool ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba);

  private:
    struct GpuMesh;
    struct Programs;
    struct GpuTarget;

    bool Initialize();
    void Release();
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void EnsureShadowTarget();
    bool BuildTarget(GpuTarget& target, int width, int height, int samples, int depthBits,
                     bool linear, RenderTextureFormat format = RenderTextureFormat::RGBA8,
                     bool srgb = false);
    void FreeTarget(GpuTarget& target);
    GpuTarget* TargetFor(const RenderTexture& texture);
    void Resolve(GpuTarget& target);
    void BindTarget(const RenderTexture* texture);
    // The batch's mesh drawn once for each of `instances`; 0 when nothing was drawn, else 1.
    int DrawBatchInstances(const DrawBatch& batch, const std::vector<InstanceData>& instances,
                           bool shadowPass);
    // One batch of the main pass with its program (the lit one, or the material's own); the lit
    // program is current before and after.
    int DrawLit(const DrawBatch& batch, const ViewData& view, const Matrix4x4& viewProjection,
                const ClipVolume& volume);
    void DrawSky(const ViewData& view, const Matrix4x4& viewProjection);

    bool tried_ = false;
    bool ready_ = false;
    bool gles_ = false;
    int shadowResolution_;
    int shadowTargetResolution_ = 0;
    std::unique_ptr<Programs> programs_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unique_ptr<GlTextureCache> textures_;
    std::vector<InstanceData> visible_;  // the instances of the batch being drawn that may show
    unsigned instanceBuffer_ = 0;
    unsigned shadowFbo_ = 0;
    unsigned shadowTexture_ = 0;
    std::vector<InstanceData> scratch_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuTarget>> targets_;
    std::unique_ptr<GpuTarget> sceneTarget_;
    int maxSamples_ = 1;
    bool halfFloatTargets_ = false;
    bool warnedHalfFloat_ = false;
    std::unique_ptr<GlMaterialPrograms> materialPrograms_;
};

}  // namespace platform
