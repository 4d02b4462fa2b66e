/*
 * Fills the component registry with the analytics components and hands the key set's factory to
 * AdKeys. It only ties names to types, and no component or key set is created here.
 */
#include "services/analytics/RegisterAnalytics.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/analytics/AdKeysPrototype.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/CpiTestKit.h"
#include "services/analytics/HiddenCommand.h"
#include "services/analytics/LevelComplete.h"
#include "services/analytics/ScalabilityAdWrapper.h"
#include "services/analytics/SdkAnalyticsBackend.h"

void RegisterAnalyticsServiceComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The string, not the C++ class name, is the registered name. Renaming a class leaves it as it
    // was, while changing the string breaks data that uses the old one.
    registry.Register<Plovex::HyperCasual::CpiTestKit>("CpiTestKit");
    registry.Register<Plovex::HyperCasual::CpiTestKitLauncher>("CpiTestKitLauncher");
    registry.Register<Plovex::HyperCasual::AttributionWrapper>("AttributionWrapper");
    registry.Register<Plovex::HyperCasual::LevelComplete>("LevelComplete");
    registry.Register<Plovex::HyperCasual::SdkAnalyticsBackend>("SdkAnalyticsBackend");
    registry.Register<Plovex::ScalabilityAdWrapper>("ScalabilityAdWrapper");
    registry.Register<Plovex::HiddenCommand>("HiddenCommand");
    registry.Register<Plovex::FullScreenInputHandler>("FullScreenInputHandler");
    registry.Register<Plovex::ScalabilityAdWrapperLauncher>("ScalabilityAdWrapperLauncher");
    // The key set is registered as a function, and each call of it makes a new instance owned by
    // the caller.
    Plovex::AdKeys::RegisterDerived("AdKeysPrototype",
                                    [] { return std::make_unique<AdKeysPrototype>(); });
}
