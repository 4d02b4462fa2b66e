/*
 * Enters the ServiceLocator component in the shared registry under a fixed string name.
 */
#include "toolkit/core/RegisterToolkitCore.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/core/ServiceLocator.h"

void RegisterToolkitCoreComponents() {
    platform::ComponentRegistry::Instance().Register<Utilities::ServiceLocator>("ServiceLocator");
}
