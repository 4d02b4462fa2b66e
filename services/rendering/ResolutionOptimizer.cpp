/*
 * Chooses a render scale, a sample count and a pipeline asset for the screen, then reconsiders
 * them from the frame rate measured over each level. Awake reads the screen's size and density and
 * makes the first choice. OnLevelStart stamps time and frame count, and OnLevelEnd or OnLevelFail
 * turns the difference into an average frame time for TryChangeResolution. Each choice goes
 * through UpdateResolution, which returns the density really reached, and the next density step
 * starts from that. With no pipeline assets the component goes inactive and the level methods do
 * nothing.
 */
#include "services/rendering/ResolutionOptimizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace Utilities {

using platform::Format;
using platform::Log;

namespace {
// Points, without owning, to the instance whose Awake last found a platform; OnDestroy must clear
// it or Instance would dangle.
ResolutionOptimizer*& Live() {
    static ResolutionOptimizer* live = nullptr;
    return live;
}
std::string Text(float v) {
    return platform::FloatToString(v);
}
}  // namespace

void ResolutionOptimizer::ResolutionSettings::Describe(platform::Fields<ResolutionSettings>& f) {
    f.Field("pipelineAssets", &ResolutionSettings::pipelineAssets)
        .Field("defaultRenderDpi", &ResolutionSettings::defaultRenderDpi)
        .Field("minVmin", &ResolutionSettings::minVmin);
}

void ResolutionOptimizer::Describe(platform::Fields<ResolutionOptimizer>& f) {
    f.Field("resolutionSettings", &ResolutionOptimizer::resolutionSettings)
        .Field("_msaa", &ResolutionOptimizer::_msaa)
        .Field("_renderDpi", &ResolutionOptimizer::_renderDpi);
}

void ResolutionOptimizer::DescribeMethods(platform::Methods<ResolutionOptimizer>& m) {
    m.Method("OnLevelStart", &ResolutionOptimizer::OnLevelStart)
        .Method("OnLevelEnd", &ResolutionOptimizer::OnLevelEnd)
        .Method("OnLevelFail", &ResolutionOptimizer::OnLevelFail);
}

ResolutionOptimizer* ResolutionOptimizer::Instance() {
    return Live();
}

void ResolutionOptimizer::OnDestroy() {
    // An older instance destroyed after a newer one took over must not clear the newer one's
    // entry.
    if (Live() == this) {
        Live() = nullptr;
    }
}

// Asks the platform anew on each call instead of using physicalDpi, with the same fallback for a
// screen that reports no density.
float ResolutionOptimizer::CurrentScreenDpi() const {
    const float dpi = platform_->ScreenDpi();
    return dpi > 0.0f ? dpi : platform::Screen::kFallbackDpi;
}

void ResolutionOptimizer::Awake() {
    platform_ = ResolutionPlatform::Current();
    // Leaves before becoming the live instance, so Instance does not hand out one that has no
    // platform.
    if (!platform_) {
        return;
    }
    Live() = this;
    physicalWidth = platform_->ScreenWidth();
    physicalHeight = platform_->ScreenHeight();
    physicalDpi = platform_->ScreenDpi();
    // A screen that reports no density would divide by zero below and stick at a density of 0.
    if (physicalDpi <= 0.0f) {
        physicalDpi = platform::Screen::kFallbackDpi;
        Log::Warning(
            Format("[SystemService.Awake] the screen reports no dpi; taking {0}", physicalDpi));
    }
    active_ = !resolutionSettings.pipelineAssets.empty();
    const float actual = UpdateResolution(resolutionSettings.defaultRenderDpi, _msaa);
    if (!active_) {
        return;
    }
    Log::Info(
        Format("[SystemService.Awake] default urp dpi: {0}", resolutionSettings.defaultRenderDpi));
    Log::Info(Format("[SystemService.Awake] actual new dpi: {0}", actual));
    if (_renderDpi != actual) {
        _renderDpi = actual;
    }
}

float ResolutionOptimizer::UpdateResolution(float dpi, int msaa) {
    const float w = static_cast<float>(physicalWidth);
    const float h = static_cast<float>(physicalHeight);
    const float diagonal = std::sqrt(w * w + h * h);
    // The diagonal cancels out, leaving dpi / physicalDpi as the scale: 300 asked on a 400 dpi
    // screen gives 0.75, which turns 1080x2400 into 810x1800.
    const float targetDiagonal = diagonal / physicalDpi * dpi;
    renderScale = targetDiagonal / diagonal;
    float scaledW = renderScale * w;
    float scaledH = renderScale * h;
    const float minVmin = static_cast<float>(resolutionSettings.minVmin);
    // Keeps a portrait width from falling below minVmin: with a minimum of 900, the 810 above
    // becomes 900, the scale 900 / 1080 = 0.833 and the height 2000. Landscape and square sizes do
    // not enter here.
    if (scaledW < scaledH && scaledW < minVmin) {
        renderScale = minVmin / w;
        scaledW = minVmin;
        scaledH = renderScale * h;
    }
    Log::Info(
        Format("[SystemService.UpdateResolution] diagonal resolution: {0}, original diagonal "
               "resolution: {1}, render scale: {2}, will render scale: {3}",
               targetDiagonal, diagonal, renderScale, std::min(renderScale, 1.0f)));
    renderScale = std::min(renderScale, 1.0f);

    const float side = std::max(scaledW, scaledH);
    const auto& assets = resolutionSettings.pipelineAssets;
    // Nothing can be chosen from an empty list; the 0 returned is no real density, and Awake
    // leaves on active_ before storing it.
    if (assets.empty()) {
        Log::Error(Format("解像度がありえない: {0}", side));
        active_ = false;
        return 0.0f;
    }
    // Looks for the smallest shadow map strictly larger than the longer side: from 1024, 2048 and
    // 4096, a side of 1800 takes 2048 and a side of 2048 takes 4096. A null entry counts as 0, so
    // with a side of 0 or more it is not chosen and the entry at chosen can be dereferenced.
    int chosen = -1;
    for (size_t i = 0; i < assets.size(); ++i) {
        const int resolution = assets[i] ? assets[i]->MainLightShadowmapResolution() : 0;
        if (static_cast<float>(resolution) > side &&
            (chosen < 0 ||
             resolution < assets[static_cast<size_t>(chosen)]->MainLightShadowmapResolution())) {
            chosen = static_cast<int>(i);
        }
    }
    int used = chosen;
    // No map is large enough, so the largest is used, the first among equals. With 1024 and 2048
    // and a side of 3000, used becomes 1 while chosen stays -1, and the log and the decision carry
    // that -1 as the sign of the fallback.
    if (chosen < 0) {
        used = 0;
        for (size_t i = 1; i < assets.size(); ++i) {
            const int best = assets[static_cast<size_t>(used)]
                                 ? assets[static_cast<size_t>(used)]->MainLightShadowmapResolution()
                                 : 0;
            if (assets[i] && assets[i]->MainLightShadowmapResolution() > best) {
                used = static_cast<int>(i);
            }
        }
    }
    const platform::RenderPipelineAssetRef& asset = assets[static_cast<size_t>(used)];
    const int shadow = asset ? asset->MainLightShadowmapResolution() : 0;
    Log::Info("SetReso: physicalDpi=" + Text(physicalDpi) + " settingDpi=" + Text(dpi) + " " +
              Text(w) + "x" + Text(h) + " scale=" + Text(renderScale) +
              " shadow=" + std::to_string(shadow) + " msaa=" + std::to_string(msaa) +
              " index=" + std::to_string(chosen));
    // Any count other than 1, 2 or 4 falls back to 1, so 8 becomes 1.
    const int samples = msaa == 1 || msaa == 2 || msaa == 4 ? msaa : 1;
    // The settings are written to the asset before it is activated. If the entry is null no
    // pipeline is activated, yet the decision below is still recorded.
    if (asset) {
        asset->SetMsaaSampleCount(samples);
        asset->SetRenderScale(renderScale);
        platform_->ActivatePipeline(asset);
    }
    decision_ = Decision{renderScale, samples, shadow, chosen, asset};
    Log::Info(Format(
        "[SystemService.UpdateResolution] physical dpi: {0}, render scale: {1}, actual new dpi: "
        "{2}",
        physicalDpi, renderScale, physicalDpi * renderScale));
    // Differs from the dpi asked for when the cap or the minimum width took effect: asking 500 on
    // a 400 dpi screen returns 400.
    return physicalDpi * renderScale;
}

void ResolutionOptimizer::OnLevelStart() {
    if (!active_) {
        return;
    }
    // Time and frame count are stamped together because MeasureLevel divides one difference by the
    // other; a level end without a new start measures from the older stamps.
    levelStartTime = platform_->WallSeconds();
    levelStartFrame = platform_->FrameCount();
}

void ResolutionOptimizer::OnLevelEnd() {
    MeasureLevel("LevelEnd: t=");
}

void ResolutionOptimizer::OnLevelFail() {
    MeasureLevel("LevelFail: t=");
}

void ResolutionOptimizer::MeasureLevel(const char* prefix) {
    if (!active_) {
        return;
    }
    const double t = platform_->WallSeconds() - levelStartTime;
    // Milliseconds per frame: 60 seconds over 3000 frames give 20, which TryChangeResolution reads
    // as 50 fps.
    const double avgFrameTime = t * 1000.0 / (platform_->FrameCount() - levelStartFrame);
    lastAverageFrameTime_ = avgFrameTime;
    Log::Info(Format(std::string(prefix) + "{0:F3} avgFrameTime={1:F2}", t, avgFrameTime));
    TryChangeResolution(avgFrameTime);
}

void ResolutionOptimizer::TryChangeResolution(double avgFrameTime) {
    if (!active_) {
        return;
    }
    const double fps = 1000.0 / avgFrameTime;
    float newDpi = _renderDpi;
    int newMsaa = _msaa;
    const bool msaaRaised = _msaa == 2 || _msaa == 4;
    // The order of the branches sets the priority. Above 55 fps density rises first, and samples
    // double only when the screen's density is reached; at 55 or below, samples of 2 or 4 are
    // halved before density is touched. From 24 to 55 fps with samples not raised, no branch
    // matches and both values stay.
    if (fps > 55.0 && CurrentScreenDpi() > _renderDpi) {
        // May overshoot the screen, as 390 to 429 on 400 dpi; UpdateResolution caps the scale at 1
        // and returns 400, which ends further raises.
        newDpi = _renderDpi * 1.1f;
    } else if (fps > 55.0 && (_msaa == 1 || _msaa == 2)) {
        newMsaa = _msaa * 2;
    } else if (fps <= 55.0 && msaaRaised) {
        newMsaa = _msaa / 2;
    } else if (fps < 24.0 && !msaaRaised) {
        newDpi = _renderDpi * 0.9f;
    }
    Log::Info(Format("TryChangeReso: {0:F2} dpi: {1} -> {2} msaa: {3} -> {4}", fps, _renderDpi,
                     newDpi, _msaa, newMsaa));
    // Without a change the pipeline is not set up and activated again.
    if (newDpi != _renderDpi || newMsaa != _msaa) {
        const float actual = UpdateResolution(newDpi, newMsaa);
        // Stores the density reached, not the one asked for, since the minimum width can hold a
        // lowered density up.
        if (_renderDpi != actual) {
            _renderDpi = actual;
        }
    }
}

}  // namespace Utilities
