/*
 * Carries the game's events to the attribution SDK along three paths. Fixed moments such as a
 * level start send a token of their own through SendToken; analytics events and user properties
 * are packed into a generic event with callback parameters; ad revenue goes out as a separate
 * record. Both token paths read their tokens from adKeys, which ManualStart creates and Keys()
 * creates on demand. In the other direction, the SDK's callback stores the latest attribution.
 */
#include "services/analytics/AttributionWrapper.h"

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Plovex {

void AttributionCalls::StartSdk(const AdKeys& keys, const std::string& receiver,
                                std::function<void(const platform::AttributionRecord&)> callback) {
    // A missing app token is passed on as an empty string. The config is completed before Start,
    // which receives it as a whole.
    platform::AttributionConfig config(keys.AttributionAppToken().value_or(std::string()),
                                       platform::AttributionEnvironment::Production);
    config.SetNeedsCost(true);
    config.SetAttributionChangedDelegate(std::move(callback), receiver);
    platform::IAttributionSdk::Current().Start(config);
}

void AttributionCalls::SendToken(const std::optional<std::string>& token) {
    // An unset token can arrive in two forms, nullopt from the base AdKeys or an empty string from
    // a settings-backed set. Both mean that this build doesn't report the event.
    if (!token || token->empty()) {
        return;
    }
    platform::IAttributionSdk::Current().TrackEvent(platform::AttributionEvent(*token));
}

}  // namespace Plovex

namespace Plovex::HyperCasual {

void AttributionWrapper::Describe(platform::Fields<AttributionWrapper>& f) {
    f.Field("engagementEventInterval", &AttributionWrapper::engagementEventInterval);
}

const AdKeys& AttributionWrapper::Keys() {
    if (!adKeys) {
        adKeys = AdKeys::Instantiate();
    }
    return *adKeys;
}

void AttributionWrapper::ManualStart() {
    // Instantiates the key set anew even if Keys() already made one, so a set registered in the
    // meantime is picked up.
    adKeys = AdKeys::Instantiate();
    AttributionCalls::StartSdk(
        *adKeys, GetGameObject().Name(),
        [self = platform::Ref<AttributionWrapper>(this)](const platform::AttributionRecord& r) {
            if (AttributionWrapper* wrapper = self.Get()) {
                wrapper->OnAttributionChanged(r);
            }
        });
    // Sent after StartSdk, because the SDK has to be running before it is given an event.
    SendEvent(adKeys->AttributionSessionStartEventToken());
}

void AttributionWrapper::ManualUpdate() {
    time += platform::Time::DeltaTime();
    if (time >= engagementEventInterval) {
        SendEvent(Keys().AttributionEngagementEventToken());
        // Subtracting the interval rather than resetting to zero carries the excess over, so the
        // pings don't drift: at 30, a time of 30.1 sends one and leaves 0.1. At most one ping goes
        // out per call; after a step of 65 the remaining 35 triggers the next ping on the
        // following call.
        time -= engagementEventInterval;
    }
}

void AttributionWrapper::OnLevelStart() {
    SendEvent(Keys().AttributionLevelStartEventToken());
}

void AttributionWrapper::OnLevelEnd(bool justLooped) {
    SendEvent(Keys().AttributionLevelEndEventToken());
    // The loop token is sent in addition to the level end token, not in its place.
    if (justLooped) {
        SendEvent(Keys().AttributionLevelLoopEventToken());
    }
}

void AttributionWrapper::SendEvent(const std::optional<std::string>& token) {
    AttributionCalls::SendToken(token);
}

// Events built here share one token, so the event_name parameter is what tells them apart on the
// receiving side.
platform::AttributionEvent AttributionWrapper::GenerateGenericEvent(
    const std::string& eventName) const {
    const std::optional<std::string> token =
        adKeys ? adKeys->AttributionGenericEventToken() : std::nullopt;
    platform::AttributionEvent event(token.value_or(std::string()));
    event.AddCallbackParameter("event_name", eventName);
    event.AddCallbackParameter("adid", platform::IAttributionSdk::Current().GetAdid());
    return event;
}

std::string AttributionWrapper::EventName(const Analytics::Event& data) {
    switch (data.Type) {
        case Analytics::EventType::AppOpen:
            return "app_open";
        case Analytics::EventType::LevelStart:
            return "level_start";
        case Analytics::EventType::LevelEnd:
            return "level_end";
        case Analytics::EventType::Custom:
            return data.CustomName.value_or(std::string());
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return std::string();
}

bool AttributionWrapper::ParameterPair(const Analytics::Param& param, std::string& key,
                                       std::string& value) {
    switch (param.Type) {
        case Analytics::ParamType::LevelName:
            key = "level_name";
            break;
        case Analytics::ParamType::Index:
            key = "index";
            break;
        case Analytics::ParamType::Custom:
            key = param.CustomName.value_or(std::string());
            break;
        default:
            key.clear();
    }
    // A false return leaves value untouched, so it may still hold the previous parameter's text;
    // callers must check the result before using it.
    if (key.empty()) {
        return false;
    }
    switch (param.ValueType) {
        case Analytics::ValueType::Int:
            value = std::to_string(param.IntValue);
            break;
        case Analytics::ValueType::Float:
            // Eighteen fixed decimals keep tiny amounts, such as the revenue of a single ad view,
            // readable. std::to_string has six and would turn 0.0000004 into 0.000000.
            value = platform::Format("{0:F18}", param.FloatValue);
            break;
        case Analytics::ValueType::String:
            value = param.StringValue;
            break;
        default:
            value.clear();
    }
    return true;
}

// Parameters with an empty key are left out, but the event itself is still sent.
void AttributionWrapper::SendEvent(const Analytics::Event& data) {
    platform::AttributionEvent event = GenerateGenericEvent(EventName(data));
    std::string key;
    std::string value;
    for (const Analytics::Param& param : data.Parameters) {
        if (ParameterPair(param, key, value)) {
            event.AddCallbackParameter(key, value);
        }
    }
    platform::IAttributionSdk::Current().TrackEvent(event);
}

void AttributionWrapper::SendUserProperty(const Analytics::UserProperty& data) {
    platform::AttributionEvent event = GenerateGenericEvent("user_properties");
    for (const auto& [key, value] : data.Pairs) {
        event.AddCallbackParameter(key, value);
    }
    platform::IAttributionSdk::Current().TrackEvent(event);
}

void AttributionWrapper::SendMaxRevenueEvent(double revenue, const std::string& networkName,
                                             const std::string& adUnitId,
                                             const std::string& placement) {
    platform::AdRevenueRecord record("applovin_max_sdk");
    // The currency is fixed, so callers must pass the revenue in US dollars.
    record.SetRevenue(revenue, "USD");
    record.SetAdRevenueNetwork(networkName);
    record.SetAdRevenueUnit(adUnitId);
    record.SetAdRevenuePlacement(placement);
    platform::IAttributionSdk::Current().TrackAdRevenue(record);
}

void AttributionWrapper::OnAttributionChanged(const platform::AttributionRecord& attribution) {
    // Each report replaces the previous one as a whole; Attribution() is empty until the first
    // arrives.
    Attribution_ = AttributionInfo::From(attribution);
    platform::Log::Info(Attribution_->ToString());
}

}  // namespace Plovex::HyperCasual
