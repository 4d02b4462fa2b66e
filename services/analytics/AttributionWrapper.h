#pragma once
// The game's side of the attribution SDK: starts it with the build's app token, maps the
// analytics events onto one generic SDK event with callback parameters, sends the fixed tokens
// (session start, level start, end and loop, a periodic engagement ping), reports ad revenue
// and keeps the last attribution the SDK reported. Its owner (CpiTestKit) drives it.
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/core/Component.h"
#include "services/analytics/AdKeys.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AttributionInfo.h"

namespace Plovex::HyperCasual {

class AttributionWrapper : public platform::Component {
  public:
    void ManualStart();
    void ManualUpdate();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);
    void SendEvent(const Analytics::Event& data);
    void SendUserProperty(const Analytics::UserProperty& data);
    void SendMaxRevenueEvent(double revenue, const std::string& networkName,
                             const std::string& adUnitId, const std::string& placement);

    const std::optional<Plovex::AttributionInfo>& Attribution() const { return Attribution_; }
    float EngagementEventInterval() const { return engagementEventInterval; }

    // The callback parameter pair a parameter becomes; false when its key is empty.
    static bool ParameterPair(const Analytics::Param& param, std::string& key, std::string& value);
    static std::string EventName(const Analytics::Event& data);

    static void Describe(platform::Fields<AttributionWrapper>& f);

  private:
    void SendEvent(const std::optional<std::string>& token);
    platform::AttributionEvent GenerateGenericEvent(const std::string& eventName) const;
    void OnAttributionChanged(const platform::AttributionRecord& attribution);
    const AdKeys& Keys();

    float engagementEventInterval = 30.0f;
    std::optional<Plovex::AttributionInfo> Attribution_;
    std::unique_ptr<AdKeys> adKeys;
    float time = 0.0f;
};

}  // namespace Plovex::HyperCasual

namespace Plovex {

// Starts and ticks the SDK shared by both wrappers, and reports a token.
struct AttributionCalls {
    static void StartSdk(const AdKeys& keys, const std::string& receiver,
                         std::function<void(const platform::AttributionRecord&)> callback);
    static void SendToken(const std::optional<std::string>& token);
};

}  // namespace Plovex
