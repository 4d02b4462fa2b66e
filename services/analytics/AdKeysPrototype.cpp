/*
 * Binds the names in the settings asset to the members of AdKeySettings and builds the key set on
 * top of them. The default constructor loads the asset and passes it to the second constructor,
 * which keeps the shared, read-only settings that the getters read.
 */
#include "services/analytics/AdKeysPrototype.h"

#include <utility>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"

void AdKeySettings::Describe(platform::Fields<AdKeySettings>& f) {
    f.Field("_maxSdkKey", &AdKeySettings::_maxSdkKey)
        .Field("_maxInterstitialAdUnitId", &AdKeySettings::_maxInterstitialAdUnitId)
        .Field("_maxRewardedAdUnitId", &AdKeySettings::_maxRewardedAdUnitId)
        .Field("_maxBannerAdUnitId", &AdKeySettings::_maxBannerAdUnitId)
        .Field("_attributionAppToken", &AdKeySettings::_attributionAppToken)
        .Field("_attributionEngagementEventToken", &AdKeySettings::_attributionEngagementEventToken)
        .Field("_attributionGenericEventToken", &AdKeySettings::_attributionGenericEventToken)
        .Field("_attributionLevelEndEventToken", &AdKeySettings::_attributionLevelEndEventToken)
        .Field("_attributionLevelLoopEventToken", &AdKeySettings::_attributionLevelLoopEventToken)
        .Field("_attributionLevelStartEventToken", &AdKeySettings::_attributionLevelStartEventToken)
        .Field("_attributionSessionStartEventToken",
               &AdKeySettings::_attributionSessionStartEventToken)
        .Field("_attributionEndpoint", &AdKeySettings::_attributionEndpoint)
        .Field("_outboxCapacity", &AdKeySettings::_outboxCapacity);
}

AdKeysPrototype::AdKeysPrototype()
    : AdKeysPrototype(
          platform::AssetDatabase::LoadSettings<AdKeySettings>(AdKeySettings::kAssetPath)) {}

// Null settings become a default AdKeySettings, so the getters can dereference s_ unchecked. Its
// strings are empty, and a getter then returns an optional that holds an empty string, not
// nullopt, so a caller has to treat both as unset.
AdKeysPrototype::AdKeysPrototype(std::shared_ptr<const AdKeySettings> settings)
    : s_(settings ? std::move(settings) : std::make_shared<const AdKeySettings>()) {}
