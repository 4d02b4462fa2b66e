/*
 * Turns the facade's events and user properties into attribution events. Both kinds share one
 * token, so the "event_name" callback parameter is what tells them apart. The backend receives
 * data only between Awake, which sets it on the kit, and OnDestroy, which clears it.
 */
#include "services/analytics/SdkAnalyticsBackend.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/attribution/AttributionSdk.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/CpiTestKit.h"

namespace Plovex::HyperCasual {

void SdkAnalyticsBackend::Describe(platform::Fields<SdkAnalyticsBackend>& f) {
    f.Field("_kit", &SdkAnalyticsBackend::_kit)
        .Field("_eventToken", &SdkAnalyticsBackend::_eventToken);
}

void SdkAnalyticsBackend::Awake() {
    if (CpiTestKit* kit = _kit.Get()) {
        kit->SetAnalyticsBackend(this);
    }
}

void SdkAnalyticsBackend::OnDestroy() {
    if (CpiTestKit* kit = _kit.Get()) {
        // The kit keeps a plain pointer to the backend, so it must be cleared before this object
        // goes away.
        kit->SetAnalyticsBackend(nullptr);
    }
}

void SdkAnalyticsBackend::SendEvent(const Analytics::Event& data) {
    platform::AttributionEvent event(_eventToken);
    event.AddCallbackParameter("event_name", AttributionWrapper::EventName(data));
    std::string key;
    std::string value;
    for (const Analytics::Param& param : data.Parameters) {
        // The two strings are reused for each parameter, and a pair is added only when the
        // conversion returns true.
        if (AttributionWrapper::ParameterPair(param, key, value)) {
            event.AddCallbackParameter(key, value);
        }
    }
    platform::IAttributionSdk::Current().TrackEvent(event);
}

void SdkAnalyticsBackend::SendUserProperty(const Analytics::UserProperty& data) {
    platform::AttributionEvent event(_eventToken);
    // All pairs travel in one event under this fixed name.
    event.AddCallbackParameter("event_name", "user_properties");
    for (const auto& [key, value] : data.Pairs) {
        event.AddCallbackParameter(key, value);
    }
    platform::IAttributionSdk::Current().TrackEvent(event);
}

}  // namespace Plovex::HyperCasual
