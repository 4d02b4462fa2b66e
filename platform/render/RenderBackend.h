#pragma once
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace platform {

// One copy of a mesh in a batch: where it is and the colours it gets after overrides.
struct InstanceData {
    Matrix4x4 model{1.0f};
    Vector4 baseColor{1.0f};
    Vector4 sideColor{1.0f};
    Vector4 emissionColor{0.0f};
};

// Copies of one sub-mesh with one material and the same non-colour properties: one draw call.
struct DrawBatch {
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> baseMap;  // null: plain white
    Vector3 faceAxis{0.0f, 1.0f, 0.0f};
    bool castShadows = true;
    // Drawn in the blended pass whatever the instance colours say.
    bool blend = false;
    // For shaders other than Lit and Unlit: the material's properties after the renderer's and
    // the slot's overrides, set on the program by name. Such batches hold one renderer each.
    PropertySet properties;
    std::vector<InstanceData> instances;
};

struct LightData {
    bool enabled = false;
    Vector3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color color = Color::White;
    float intensity = 1.0f;
    bool shadows = false;
    float shadowStrength = 0.6f;
};

// What one camera sees, ready for a backend.
struct ViewData {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 cameraPosition{0.0f};
    Vector3 cameraForward{0.0f, 0.0f, 1.0f};
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    int width = 1;
    int height = 1;
    // Where the view draws: a camera's render texture, else the scene target (see
    // SceneTarget), else the window.
    const RenderTexture* target = nullptr;
    bool sceneTarget = false;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor = Color::Black;
    Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
    // Scene seconds, for shaders that move (the sea's waves).
    float time = 0.0f;
    LightData light;
    // Sky and fog; only views that clear to a solid colour draw the sky.
    RenderEnvironment environment;
    // World-space box around everything drawn, for fitting the shadow map.
    Vector3 sceneMin{0.0f};
    Vector3 sceneMax{0.0f};
};

struct BackendStats {
    int drawCalls = 0;
    int instances = 0;
};

// The off-screen target the 3D scene is drawn into when the pipeline scales it or
// multisamples it.
struct SceneTarget {
    int width = 1;
    int height = 1;
    int samples = 1;
    friend bool operator==(const SceneTarget&, const SceneTarget&) = default;
};

// Draws views. The null backend draws nothing; the GL backend needs a current context.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // Once per frame before the first view.
    virtual void BeginFrame(int /*width*/, int /*height*/) {}
    virtual void SetShadowMapResolution(int /*resolution*/) {}
    // Called before the views of a frame that draws the scene off-screen.
    virtual void PrepareSceneTarget(const SceneTarget& /*target*/) {}
    // Clears as asked, then draws each batch (a shadow pass first when the light casts them).
    virtual BackendStats RenderView(const ViewData& view,
                                    const std::vector<DrawBatch>& batches) = 0;
    // Resolves the scene target and scales it over the whole window.
    virtual void PresentScene(int /*windowWidth*/, int /*windowHeight*/) {}
    // Leaves the window bound at full resolution with depth off and alpha blending on, for
    // whatever draws over the scene (the UI).
    virtual void BeginOverlay(int /*width*/, int /*height*/) {}
    // A render texture (created on use), or the window when target is null.
    virtual void ClearTarget(const RenderTexture* /*target*/, bool /*clearDepth*/,
                             bool /*clearColor*/, const Color& /*color*/) {}
    virtual void EndFrame() {}
};

// Counts what a GPU backend would issue: one draw call per batch, and one more per
// shadow-casting batch when the light has shadows.
// Also remembers the targets it was asked to use, so tests can see where a frame went.
class NullRenderBackend final : public RenderBackend {
  public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void SetShadowMapResolution(int resolution) override { shadowMapResolution = resolution; }
    void PrepareSceneTarget(const SceneTarget& target) override { sceneTarget = target; }
    BackendStats RenderView(const ViewData& view, const std::vector<DrawBatch>& batches) override;
    void PresentScene(int windowWidth, int windowHeight) override;
    void BeginOverlay(int width, int height) override;
    void ClearTarget(const RenderTexture* target, bool clearDepth, bool clearColor,
                     const Color& color) override;

    struct Clear {
        const RenderTexture* target;
        bool depth;
        bool color;
        Color value;
    };
    int frameWidth = 0;
    int frameHeight = 0;
    int shadowMapResolution = 0;
    SceneTarget sceneTarget;
    std::vector<ViewData> views;  // this frame's
    int presents = 0;             // this frame's
    int overlays = 0;             // this frame's
    std::vector<Clear> clears;    // all of them
};

}  // namespace platform
