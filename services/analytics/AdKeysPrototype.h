#pragma once
// This build's key set. The values are designer settings (Settings/AdKeys), not code, so a
// build for the store and a local test build differ only in data; the endpoint the attribution
// client sends to lives in the same file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "services/analytics/AdKeys.h"

struct AdKeySettings {
    static constexpr const char* kAssetPath = "Settings/AdKeys";

    std::string _maxSdkKey;
    std::string _maxInterstitialAdUnitId;
    std::string _maxRewardedAdUnitId;
    std::string _maxBannerAdUnitId;
    std::string _attributionAppToken;
    std::string _attributionEngagementEventToken;
    std::string _attributionGenericEventToken;
    std::string _attributionLevelEndEventToken;
    std::string _attributionLevelLoopEventToken;
    std::string _attributionLevelStartEventToken;
    std::string _attributionSessionStartEventToken;
    // Where the attribution client sends its batches; empty keeps every event in the outbox.
    std::string _attributionEndpoint;
    std::int32_t _outboxCapacity = 10000;

    static void Describe(platform::Fields<AdKeySettings>& f);
};

class AdKeysPrototype : public Plovex::AdKeys {
  public:
    AdKeysPrototype();
    explicit AdKeysPrototype(std::shared_ptr<const AdKeySettings> settings);

    std::optional<std::string> MaxSdkKey() const override { return s_->_maxSdkKey; }
    std::optional<std::string> MaxInterstitialAdUnitId() const override {
        return s_->_maxInterstitialAdUnitId;
    }
    std::optional<std::string> MaxRewardedAdUnitId() const override {
        return s_->_maxRewardedAdUnitId;
    }
    std::optional<std::string> MaxBannerAdUnitId() const override { return s_->_maxBannerAdUnitId; }
    std::optional<std::string> AttributionAppToken() const override {
        return s_->_attributionAppToken;
    }
    std::optional<std::string> AttributionEngagementEventToken() const override {
        return s_->_attributionEngagementEventToken;
    }
    std::optional<std::string> AttributionGenericEventToken() const override {
        return s_->_attributionGenericEventToken;
    }
    std::optional<std::string> AttributionLevelEndEventToken() const override {
        return s_->_attributionLevelEndEventToken;
    }
    std::optional<std::string> AttributionLevelLoopEventToken() const override {
        return s_->_attributionLevelLoopEventToken;
    }
    std::optional<std::string> AttributionLevelStartEventToken() const override {
        return s_->_attributionLevelStartEventToken;
    }
    std::optional<std::string> AttributionSessionStartEventToken() const override {
        return s_->_attributionSessionStartEventToken;
    }

    const AdKeySettings& Settings() const { return *s_; }

  private:
    std::shared_ptr<const AdKeySettings> s_;
};
