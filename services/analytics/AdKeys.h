#pragma once
// The SDK keys of a build. The base set has none; the build's own key set derives from it and
// is found by Instantiate among the key sets the program registered, in registration order.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Plovex {

class AdKeys {
  public:
    AdKeys() = default;
    virtual ~AdKeys() = default;

    virtual std::optional<std::string> MaxSdkKey() const { return std::nullopt; }
    virtual std::optional<std::string> MaxInterstitialAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> MaxRewardedAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> MaxBannerAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionAppToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionEngagementEventToken() const {
        return std::nullopt;
    }
    virtual std::optional<std::string> AttributionGenericEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionLevelEndEventToken() const {
        return std::nullopt;
    }
    virtual std::optional<std::string> AttributionLevelLoopEventToken() const {
        return std::nullopt;
    }
    virtual std::optional<std::string> AttributionLevelStartEventToken() const {
        return std::nullopt;
    }
    virtual std::optional<std::string> AttributionSessionStartEventToken() const {
        return std::nullopt;
    }

    // The first registered derived key set, or (logged) a plain AdKeys when there is none.
    static std::unique_ptr<AdKeys> Instantiate();
    // A key set the program offers; a second registration of the same name is ignored.
    static void RegisterDerived(const std::string& name,
                                std::function<std::unique_ptr<AdKeys>()> make);
    static void ClearDerived();
};

// A token for a log line: its first two characters, the rest starred.
std::string MaskToken(const std::optional<std::string>& token);

}  // namespace Plovex
