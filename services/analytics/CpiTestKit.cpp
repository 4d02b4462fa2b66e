/*
 * Owns the analytics facade, ticks it and the attribution wrapper, and keeps a small saved record
 * of play time and level index. StartKit moves the state from NotStarted to Ready once; the level
 * callbacks and ReleaseInnerServices call it first, so they work whichever comes first. Update
 * gathers play time in memory, and the level callbacks report it and write it to the store.
 * ReleaseInnerServices hands both services to a new owner, and the launcher puts a kit into a
 * scene that has none.
 */
#include "services/analytics/CpiTestKit.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/JsonUtility.h"
#include "platform/storage/KeyValueStore.h"

namespace Plovex::HyperCasual {

void CpiTestKit::SaveData::Describe(platform::Fields<SaveData>& f) {
    f.Field("totalPlayTime", &SaveData::totalPlayTime).Field("levelIndex", &SaveData::levelIndex);
}

void CpiTestKit::Describe(platform::Fields<CpiTestKit>& f) {
    f.Field("attribution", &CpiTestKit::attribution)
        .Field("_logSavedData", &CpiTestKit::_logSavedData);
}

void CpiTestKit::DescribeMethods(platform::Methods<CpiTestKit>& m) {
    m.Method("OnLevelStart", &CpiTestKit::OnLevelStart)
        .Method("OnLevelEnd", &CpiTestKit::OnLevelEnd)
        .Defaults(false);
}

// Loads the record, then builds the facade and starts the wrapper. Any state but NotStarted
// returns at once, so repeated calls do nothing and a released kit is not built up again.
void CpiTestKit::StartKit() {
    if (state != State::NotStarted) {
        return;
    }
    platform::KeyValueStore* store = platform::KeyValueStore::Current();
    const std::string text =
        store != nullptr ? store->GetString(saveDataStorageKey, "") : std::string();
    if (_logSavedData) {
        platform::Log::Info("[CpiTestKit.Start] saved data: {0}", text);
    }
    bool firstOpen = true;
    if (!text.empty()) {
        SaveData loaded;
        std::string error;
        // Parsed into a local, so a record that fails halfway can't leave partial values in
        // saveData. An unreadable record counts as a first open, just like an empty or missing
        // one.
        if (platform::JsonUtility::FromJson(text, loaded, &error)) {
            saveData = loaded;
            firstOpen = false;
        } else {
            platform::Log::Error("[CpiTestKit.Start] saved data unreadable: {0}", error);
        }
    }
    if (firstOpen) {
        saveData = SaveData{};
    }
    hasRecord = true;
    state = State::Ready;
    AttributionWrapper* wrapper = attribution.Get();
    // A missing wrapper is logged but doesn't stop the start: the facade accepts null and then
    // serves the backend alone.
    if (wrapper == nullptr) {
        missingWrapper.Error("[CpiTestKit.Start] {0} has no attribution wrapper set",
                             GetGameObject().Name());
    }
    analytics = std::make_unique<Analytics>(wrapper);
    analytics->SetAnalyticsBackend(backend);
    analytics->Initialize(firstOpen);
    if (wrapper != nullptr) {
        wrapper->ManualStart();
    }
}

void CpiTestKit::SetAnalyticsBackend(Analytics::IAnalyticsBackend* analyticsBackend) {
    // Kept in the kit as well, so a backend set before StartKit is passed on when the facade is
    // created.
    backend = analyticsBackend;
    if (analytics) {
        analytics->SetAnalyticsBackend(backend);
    }
}

void CpiTestKit::Update() {
    if (hasRecord && !inSuspend) {
        // Unscaled, so a hit stop or a pause of game time still counts as play; capped like
        // the frame so a stall (a debugger, a suspended process) does not.
        const float delta =
            std::min(platform::Time::UnscaledDeltaTime(), platform::Time::MaximumDeltaTime());
        saveData.totalPlayTime += static_cast<double>(delta);
    }
    if (AttributionWrapper* wrapper = attribution.Get(); wrapper != nullptr) {
        wrapper->ManualUpdate();
    }
    if (analytics) {
        // Retries the queue on each update, so waiting events leave soon after the backend has
        // finished initializing.
        analytics->ManualUpdate();
    }
}

// Acts only on a change of state: a second pause in a row keeps the first start time, and a resume
// without a pause is ignored. While inSuspend is set, Update adds no play time.
void CpiTestKit::OnApplicationPause(bool paused) {
    const auto now = std::chrono::system_clock::now();
    if (paused && !inSuspend) {
        inSuspend = true;
        suspendStartTime = now;
    } else if (!paused && inSuspend) {
        inSuspend = false;
        levelStartTime += now - suspendStartTime;
    }
}

void CpiTestKit::OnLevelStart() {
    StartKit();
    if (AttributionWrapper* wrapper = attribution.Get(); wrapper != nullptr) {
        wrapper->OnLevelStart();
    }
    if (analytics) {
        analytics->AddEvent(Analytics::EventType::LevelStart,
                            {Analytics::Param("level_index", std::int64_t{saveData.levelIndex}),
                             Analytics::Param("total_play_time", saveData.totalPlayTime)});
    }
    Save();
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
    StartKit();
    if (AttributionWrapper* wrapper = attribution.Get(); wrapper != nullptr) {
        wrapper->OnLevelEnd(justLooped);
    }
    if (analytics) {
        analytics->AddEvent(Analytics::EventType::LevelEnd,
                            {Analytics::Param("level_index", std::int64_t{saveData.levelIndex}),
                             Analytics::Param("total_play_time", saveData.totalPlayTime)});
    }
    // Raised after the event, so the start and end of a level report the same index: with 4
    // stored, both send 4 and the record is saved with 5.
    saveData.levelIndex += 1;
    Save();
}

// Starts the kit if needed, so the first caller gets a built facade. A later call gets a null
// facade and an empty reference.
void CpiTestKit::ReleaseInnerServices(std::unique_ptr<Analytics>& outAnalytics,
                                      platform::Ref<AttributionWrapper>& outAttribution) {
    StartKit();
    outAnalytics = std::move(analytics);
    outAttribution = attribution;
    // Cleared so that Update stops ticking the wrapper; from here on, the receiver has to drive
    // both services.
    attribution = platform::Ref<AttributionWrapper>();
    state = State::Released;
}

// Without a store the record lives only in memory. A failed write is logged and play goes on; the
// next level start or end writes the whole record again.
void CpiTestKit::Save() {
    platform::KeyValueStore* store = platform::KeyValueStore::Current();
    if (store == nullptr) {
        return;
    }
    store->SetString(saveDataStorageKey, platform::JsonUtility::ToJson(saveData));
    if (!store->Save()) {
        platform::Log::Error("[CpiTestKit.Save] the record could not be saved");
    }
}

void CpiTestKitLauncher::Start() {
    // A kit already in the scene is kept with its own settings, and a second one would report each
    // session twice.
    if (GetScene().FindObjectOfType<CpiTestKit>(true) != nullptr) {
        return;
    }
    std::string error;
    if (platform::Templates::Instantiate(GetScene(), kTemplatePath, nullptr, &error) == nullptr) {
        platform::Log::Error("[CpiTestKitLauncher.Start] " + error);
    }
}

}  // namespace Plovex::HyperCasual
