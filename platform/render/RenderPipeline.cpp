/*
 * Loads render pipeline settings into shared assets, one per path while the cache holds it, and
 * tracks which asset is active. Values from a file and values set at run time pass through the
 * same setters, which force them into range. Current copies the active asset's values at the
 * moment of the call, so later changes show up only in a new call.
 */
#include "platform/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// The transparent comparator lets Load search by string_view without building a string first.
std::map<std::string, RenderPipelineAssetRef, std::less<>>& Cache() {
    static std::map<std::string, RenderPipelineAssetRef, std::less<>> cache;
    return cache;
}
RenderPipelineAssetRef& ActiveAsset() {
    static RenderPipelineAssetRef active;
    return active;
}
}  // namespace

void RenderPipelineSettings::Describe(Fields<RenderPipelineSettings>& f) {
    f.Field("renderScale", &RenderPipelineSettings::renderScale)
        .Field("msaaSampleCount", &RenderPipelineSettings::msaaSampleCount)
        .Field("mainLightShadowmapResolution",
               &RenderPipelineSettings::mainLightShadowmapResolution);
}

RenderPipelineAsset::RenderPipelineAsset(const RenderPipelineSettings& settings, std::string path)
    : path_(std::move(path)) {
    // path_ is already set by the initializer list, so warnings from these setters can name the
    // asset.
    SetRenderScale(settings.renderScale);
    SetMsaaSampleCount(settings.msaaSampleCount);
    SetMainLightShadowmapResolution(settings.mainLightShadowmapResolution);
}

RenderPipelineAssetRef RenderPipelineAsset::Load(std::string_view path) {
    if (auto it = Cache().find(path); it != Cache().end()) {
        return it->second;
    }
    const auto settings = AssetDatabase::LoadSettings<RenderPipelineSettings>(path);
    auto asset = std::make_shared<RenderPipelineAsset>(*settings, std::string(path));
    Cache().emplace(std::string(path), asset);
    return asset;
}

void RenderPipelineAsset::ClearCache() {
    // Assets held elsewhere stay alive, but the next Load of their path builds a separate object
    // that no longer shares their changes.
    Cache().clear();
}

void RenderPipelineAsset::SetRenderScale(float scale) {
    // NaN would pass through clamp unchanged, so non-finite values become 1 instead: 3 gives 2,
    // while infinity gives 1. NaN also differs from kept, so it is warned about too.
    const float kept = std::isfinite(scale) ? std::clamp(scale, 0.1f, 2.0f) : 1.0f;
    if (kept != scale) {
        Log::Warning(
            Format("[RenderPipelineAsset.SetRenderScale] {0}: {1} is outside [0.1, 2]; "
                   "using {2}",
                   path_, scale, kept));
    }
    renderScale_ = kept;
}

void RenderPipelineAsset::SetMsaaSampleCount(int samples) {
    // Unsupported counts are not rounded to a neighbour: 3 becomes 1, not 2.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
        Log::Warning(Format("[RenderPipelineAsset.SetMsaaSampleCount] {0}: {1} samples; using 1",
                            path_, samples));
        samples = 1;
    }
    msaa_ = samples;
}

void RenderPipelineAsset::SetMainLightShadowmapResolution(int resolution) {
    // Clamped without a warning, and not rounded to a power of two: 100 becomes 256, 1000 stays.
    shadowResolution_ = std::clamp(resolution, 256, 8192);
}

void RenderPipeline::SetActive(RenderPipelineAssetRef asset) {
    ActiveAsset() = std::move(asset);
}

const RenderPipelineAssetRef& RenderPipeline::Active() {
    return ActiveAsset();
}

RenderPipelineSettings RenderPipeline::Current() {
    RenderPipelineSettings settings;
    if (const RenderPipelineAssetRef& active = ActiveAsset()) {
        settings.renderScale = active->RenderScale();
        settings.msaaSampleCount = active->MsaaSampleCount();
        settings.mainLightShadowmapResolution = active->MainLightShadowmapResolution();
    }
    return settings;
}

// A null value succeeds and clears out; on failure out keeps its old value.
bool FieldCodec<RenderPipelineAssetRef>::Read(const nlohmann::json& v, RenderPipelineAssetRef& out,
                                              ReadContext& c, const std::string& f) {
    std::string path;
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("asset") && v["asset"].is_string()) {
        path = v["asset"].get<std::string>();
    } else {
        c.Error(f, "expected a render pipeline asset path");
        return false;
    }
    // Checked before Load so that a bad path is reported against this field and fails the read,
    // rather than yielding an asset with default values.
    if (!AssetDatabase::Exists(path)) {
        c.Error(f, "no asset at '" + path + "'");
        return false;
    }
    out = RenderPipelineAsset::Load(path);
    return true;
}

nlohmann::json FieldCodec<RenderPipelineAssetRef>::Write(const RenderPipelineAssetRef& v,
                                                         WriteContext&) {
    // An asset built without a path has nothing to be found by later, so it is written as null and
    // reads back as no asset.
    if (!v || v->Path().empty()) {
        return nullptr;
    }
    // Only the path is written; a scale or sample count changed at run time is not.
    return {{"asset", v->Path()}};
}

}  // namespace platform
