#pragma once
// Sets the render density from a target dpi instead of from the screen's pixel count, picks the
// render pipeline settings whose shadow map fits the rendered size, and after each level nudges
// the density or MSAA by the level's average frame time. The scene binds its level hooks; the
// game never calls it. Without a ResolutionPlatform (headless) it does nothing at all.
#include <memory>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/render/RenderPipeline.h"
#include "services/rendering/ResolutionPlatform.h"

namespace Utilities {

class ResolutionOptimizer : public platform::Component {
  public:
    struct ResolutionSettings {
        std::vector<platform::RenderPipelineAssetRef> pipelineAssets;
        float defaultRenderDpi = 250.0f;
        int minVmin = 480;
        static void Describe(platform::Fields<ResolutionSettings>& f);
    };

    // What the last UpdateResolution chose, for the debug overlay.
    struct Decision {
        float renderScale = 1.0f;
        int msaa = 1;
        int shadowResolution = 0;
        int index = -1;
        platform::RenderPipelineAssetRef asset;
    };

    void Awake() override;

    void OnLevelStart();
    void OnLevelEnd();
    void OnLevelFail();
    void TryChangeResolution(double avgFrameTime);
    // The density actually obtained: the screen's dpi times the render scale.
    float UpdateResolution(float dpi, int msaa);

    const ResolutionSettings& Settings() const { return resolutionSettings; }
    void SetSettings(ResolutionSettings settings) { resolutionSettings = std::move(settings); }
    float RenderScale() const { return renderScale; }
    float RenderDpi() const { return _renderDpi; }
    int Msaa() const { return _msaa; }
    void SetMsaa(int msaa) { _msaa = msaa; }
    float PhysicalDpi() const { return physicalDpi; }
    const Decision& LastDecision() const { return decision_; }
    // The average frame time of the last level measured, in ms; 0 before the first.
    double LastAverageFrameTime() const { return lastAverageFrameTime_; }
    // False when no platform stood behind it at creation (headless), or the settings failed.
    bool Active() const { return active_; }

    // The one in the scene, for the overlay; null when none is alive.
    static ResolutionOptimizer* Instance();
    void OnDestroy() override;

    static void Describe(platform::Fields<ResolutionOptimizer>& f);
    static void DescribeMethods(platform::Methods<ResolutionOptimizer>& m);

  private:
    void MeasureLevel(const char* prefix);
    // The reported density, or the fallback when the screen reports none.
    float CurrentScreenDpi() const;

    ResolutionSettings resolutionSettings;
    float renderScale = 1.0f;
    double levelStartTime = 0.0;
    int levelStartFrame = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    float physicalDpi = 0.0f;
    int _msaa = 1;
    float _renderDpi = 250.0f;

    std::shared_ptr<ResolutionPlatform> platform_;
    Decision decision_;
    double lastAverageFrameTime_ = 0.0;
    bool active_ = false;
};

}  // namespace Utilities
