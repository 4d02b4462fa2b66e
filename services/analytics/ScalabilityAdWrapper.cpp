/*
 * Starts the attribution SDK once and then sends the key set's tokens for the session, level
 * moments and a repeating engagement timer. Each entry point that sends goes through StartSdk
 * first, so level calls may arrive before the first frame. The launcher covers scenes that have no
 * wrapper yet.
 */
#include "services/analytics/ScalabilityAdWrapper.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/analytics/AttributionWrapper.h"

namespace Plovex {

void ScalabilityAdWrapper::Describe(platform::Fields<ScalabilityAdWrapper>& f) {
    f.Field("engagementEventInterval", &ScalabilityAdWrapper::engagementEventInterval);
}

void ScalabilityAdWrapper::DescribeMethods(platform::Methods<ScalabilityAdWrapper>& m) {
    m.Method("OnLevelStart", &ScalabilityAdWrapper::OnLevelStart)
        .Method("OnLevelEnd", &ScalabilityAdWrapper::OnLevelEnd)
        .Defaults(false);
}

void ScalabilityAdWrapper::StartSdk() {
    if (state != State::NotStarted) {
        return;
    }
    // The state leaves NotStarted before anything else is called, so a nested call returns at the
    // guard instead of starting the SDK twice.
    state = State::SdkInitializing;
    adKeys = AdKeys::Instantiate();
    // The callback holds a reference rather than a bare pointer. If the wrapper is gone when the
    // attribution arrives, Get gives null and the record is dropped.
    AttributionCalls::StartSdk(
        *adKeys, GetGameObject().Name(),
        [self = platform::Ref<ScalabilityAdWrapper>(this)](const platform::AttributionRecord& r) {
            if (ScalabilityAdWrapper* wrapper = self.Get()) {
                wrapper->OnAttributionChanged(r);
            }
        });
    AttributionCalls::SendToken(adKeys->AttributionSessionStartEventToken());
    state = State::SdkInitialized;
}

void ScalabilityAdWrapper::SendAttributionEvent(const std::optional<std::string>& token) {
    StartSdk();
    AttributionCalls::SendToken(token);
}

void ScalabilityAdWrapper::OnLevelStart() {
    // Needed although SendAttributionEvent starts the SDK as well: adKeys is read for the argument
    // before that call is entered.
    StartSdk();
    SendAttributionEvent(adKeys->AttributionLevelStartEventToken());
}

void ScalabilityAdWrapper::OnLevelEnd(bool justLooped) {
    StartSdk();
    SendAttributionEvent(adKeys->AttributionLevelEndEventToken());
    // A looped level sends the end token first and then the loop token.
    if (justLooped) {
        SendAttributionEvent(adKeys->AttributionLevelLoopEventToken());
    }
}

void ScalabilityAdWrapper::Update() {
    StartSdk();
    time += platform::Time::DeltaTime();
    if (time >= engagementEventInterval) {
        SendAttributionEvent(adKeys->AttributionEngagementEventToken());
        // Subtracting keeps the remainder, so the timer does not drift: with an interval of 30, a
        // time of 30.02 goes on from 0.02.
        time -= engagementEventInterval;
    }
}

void ScalabilityAdWrapper::OnAttributionChanged(const platform::AttributionRecord& attribution) {
    Attribution_ = AttributionInfo::From(attribution);
    platform::Log::Info(Attribution_->ToString());
}

void ScalabilityAdWrapperLauncher::Start() {
    if (GetScene().FindObjectOfType<ScalabilityAdWrapper>(true) != nullptr) {
        return;
    }
    std::string error;
    if (platform::Templates::Instantiate(GetScene(), kTemplatePath, nullptr, &error) == nullptr) {
        platform::Log::Error("[ScalabilityAdWrapperLauncher.Start] " + error);
    }
}

}  // namespace Plovex
