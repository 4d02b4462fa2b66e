#pragma once
// The game's analytics backend: sends the facade's events through the attribution SDK under
// their own event token, with the parameters as callback parameters, so they reach the studio's
// collector even though the build's generic token is empty. It sets itself on the kit of its
// object at creation, before the kit's first frame.
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/analytics/Analytics.h"

namespace Plovex::HyperCasual {

class CpiTestKit;

class SdkAnalyticsBackend : public platform::Component, public Analytics::IAnalyticsBackend {
  public:
    void Awake() override;
    void OnDestroy() override;

    bool Initializing() const override { return false; }
    bool Ready() const override { return !_eventToken.empty(); }
    void SendEvent(const Analytics::Event& data) override;
    void SendUserProperty(const Analytics::UserProperty& data) override;

    static void Describe(platform::Fields<SdkAnalyticsBackend>& f);

  private:
    platform::Ref<CpiTestKit> _kit;
    std::string _eventToken = "analytics";
};

}  // namespace Plovex::HyperCasual
