#pragma once
// The test kit a market test runs with: owns the analytics facade and the attribution wrapper
// beside it, keeps a small saved record (levels ended, total play time) and reports the
// session, level starts and level ends. The game never calls it; the scene binds the level
// moments to OnLevelStart and OnLevelEnd.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AttributionWrapper.h"

namespace Plovex::HyperCasual {

class CpiTestKit : public platform::Component {
  public:
    enum class State { NotStarted = 0, Ready = 1, Released = 2 };

    static constexpr const char* saveDataStorageKey = "Plovex.HyperCasual.CpiTestKit.SaveData";

    struct SaveData {
        double totalPlayTime = 0.0;
        std::int32_t levelIndex = 0;
        static void Describe(platform::Fields<SaveData>& f);
    };

    void Start() override { StartKit(); }
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void OnLevelStart();
    void OnLevelEnd(bool justLooped = false);
    // Hands the facade and the wrapper to the caller; the kit then only counts levels.
    void ReleaseInnerServices(std::unique_ptr<Analytics>& outAnalytics,
                              platform::Ref<AttributionWrapper>& outAttribution);

    // A backend for the facade (it keeps a reference); set before or after start.
    void SetAnalyticsBackend(Analytics::IAnalyticsBackend* backend);

    State CurrentState() const { return state; }
    const SaveData& Record() const { return saveData; }
    Analytics* Facade() const { return analytics.get(); }

    static void Describe(platform::Fields<CpiTestKit>& f);
    static void DescribeMethods(platform::Methods<CpiTestKit>& m);

  private:
    void StartKit();
    void Save();

    platform::Ref<AttributionWrapper> attribution;
    // The saved text is logged at start as an information line; the game's scene turns it off
    // so that the play log (stdout) stays what it was.
    bool _logSavedData = true;
    SaveData saveData;
    bool hasRecord = false;
    bool inSuspend = false;
    std::chrono::system_clock::time_point levelStartTime{};
    std::chrono::system_clock::time_point suspendStartTime{};
    State state = State::NotStarted;
    std::unique_ptr<Analytics> analytics;
    Analytics::IAnalyticsBackend* backend = nullptr;
    platform::LogOnce missingWrapper;
};

// Puts the kit's template in the scene when no kit is there.
class CpiTestKitLauncher : public platform::Component {
  public:
    static constexpr const char* kTemplatePath = "Plovex/HyperCasual/Prefabs/CpiKit";
    void Start() override;
};

}  // namespace Plovex::HyperCasual
