/*
 * Puts the engine's global state back by calling each subsystem's own reset in a fixed order. Both
 * public resets share one routine and differ only in whether the asset caches are emptied. Resets
 * registered by higher layers run last, when the platform state they may read is already back to
 * its defaults.
 */
#include "platform/app/ProcessState.h"

#include <utility>
#include <vector>

#include "platform/app/AppPause.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"

namespace platform {
namespace {
// A function-local static is built on first use, so another file can register a reset from its
// static initialisers whatever order the files are initialised in.
std::vector<std::function<void()>>& AddedResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

void ResetAll(bool assets) {
    Time::Reset();
    Random::Reset();
    Log::Reset();
    Input::Reset();
    Layers::Reset();
    Physics::ResetLayerCollisionMatrix();
    ComponentRegistry::Instance().Reset();
    // The asset root stays: whoever reads assets names the root first.
    if (assets) {
        // The loaded files and what was made from them are dropped together, so that neither cache
        // outlives the other.
        AssetDatabase::ClearCache();
        RenderAssets::ClearCache();
    }
    AssetLimits::Reset();
    RenderPipelineAsset::ClearCache();
    RenderPipeline::SetActive(nullptr);
    RenderEnvironment::Reset();
    RenderTexture::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
    Screen::Reset();
    Application::Reset();
    // This also drops the pause subscribers, so whoever listens has to subscribe again after a
    // reset.
    AppPause::Reset();
    AudioClips::Reset();
    AudioListener::Reset();
    AudioSystem::SetDefaultOptions({});
    IAttributionSdk::Reset();
    // A reset must not call AddReset itself: growing the vector would invalidate this loop.
    for (const auto& reset : AddedResets()) {
        reset();
    }
}
}  // namespace

void ProcessState::Reset() {
    ResetAll(true);
}

void ProcessState::ResetKeepingAssets() {
    ResetAll(false);
}

bool ProcessState::AddReset(std::function<void()> reset) {
    AddedResets().push_back(std::move(reset));
    // The constant result lets a namespace-scope variable be initialised by the call, which is
    // what makes the registration run at start-up.
    return true;
}

}  // namespace platform
