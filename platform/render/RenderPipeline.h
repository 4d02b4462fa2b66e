#pragma once
// Render pipeline settings assets and the one active pipeline. The active pipeline's render
// scale and MSAA sample count decide the off-screen target the 3D scene is drawn into before it
// is scaled to the window; its shadow-map resolution sizes the main light's shadow map.
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/CodecsFwd.h"
#include "platform/assets/FieldsFwd.h"

namespace platform {

// What a settings file holds: {"renderScale": 0.75, "msaaSampleCount": 4,
// "mainLightShadowmapResolution": 2048}.
struct RenderPipelineSettings {
    float renderScale = 1.0f;
    int msaaSampleCount = 1;
    int mainLightShadowmapResolution = 2048;
    static void Describe(Fields<RenderPipelineSettings>& f);
};

// One settings asset, shared by everyone who loads its path; render scale and sample count
// may be changed at run time (an adaptive-resolution component does).
class RenderPipelineAsset {
  public:
    RenderPipelineAsset() = default;
    explicit RenderPipelineAsset(const RenderPipelineSettings& settings, std::string path = {});

    // The asset at a path, cached; the defaults (with an error) when the file is missing.
    static std::shared_ptr<RenderPipelineAsset> Load(std::string_view path);
    static void ClearCache();

    const std::string& Path() const { return path_; }
    float RenderScale() const { return renderScale_; }
    // Kept within [0.1, 2]; anything else is clamped with a warning.
    void SetRenderScale(float scale);
    int MsaaSampleCount() const { return msaa_; }
    // 1, 2, 4 or 8; any other value is applied as 1 with a warning.
    void SetMsaaSampleCount(int samples);
    int MainLightShadowmapResolution() const { return shadowResolution_; }
    // Kept within [256, 8192].
    void SetMainLightShadowmapResolution(int resolution);

  private:
    std::string path_;
    float renderScale_ = 1.0f;
    int msaa_ = 1;
    int shadowResolution_ = 2048;
};

using RenderPipelineAssetRef = std::shared_ptr<RenderPipelineAsset>;

class RenderPipeline {
  public:
    // Null means the defaults: scale 1, no MSAA, 2048 shadow map.
    static void SetActive(RenderPipelineAssetRef asset);
    static const RenderPipelineAssetRef& Active();
    // The active asset's values, or the defaults.
    static RenderPipelineSettings Current();
};

// {"asset": "Settings/Pipeline/High"} or "Settings/Pipeline/High".
template <>
struct FieldCodec<RenderPipelineAssetRef> {
    static bool Read(const nlohmann::json& v, RenderPipelineAssetRef& out, ReadContext& c,
                     const std::string& f);
    static nlohmann::json Write(const RenderPipelineAssetRef& v, WriteContext& c);
};

}  // namespace platform
