#pragma once
// The wrapper on its own: starts itself on its first frame (or its first call), sends only the
// fixed tokens and ticks its own engagement timer; no analytics facade.
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "services/analytics/AdKeys.h"
#include "services/analytics/AttributionInfo.h"

namespace Plovex {

class ScalabilityAdWrapper : public platform::Component {
  public:
    enum class State { NotStarted = 0, SdkInitializing = 1, SdkInitialized = 2, Error = 3 };

    void Start() override { StartSdk(); }
    void Update() override;

    void OnLevelStart();
    void OnLevelEnd(bool justLooped = false);
    void SendAttributionEvent(const std::optional<std::string>& token);

    const std::optional<AttributionInfo>& Attribution() const { return Attribution_; }
    State CurrentState() const { return state; }

    static void Describe(platform::Fields<ScalabilityAdWrapper>& f);
    static void DescribeMethods(platform::Methods<ScalabilityAdWrapper>& m);

  private:
    void StartSdk();
    void OnAttributionChanged(const platform::AttributionRecord& attribution);

    float engagementEventInterval = 30.0f;
    std::optional<AttributionInfo> Attribution_;
    State state = State::NotStarted;
    std::unique_ptr<AdKeys> adKeys;
    float time = 0.0f;
};

// Puts the wrapper's template in the scene when none is there.
class ScalabilityAdWrapperLauncher : public platform::Component {
  public:
    static constexpr const char* kTemplatePath = "Plovex/HyperCasual/Prefabs/ScalabilityAdWrapper";
    void Start() override;
};

}  // namespace Plovex
