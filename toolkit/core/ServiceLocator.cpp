#include "toolkit/core/ServiceLocator.h"

#include "platform/app/ProcessState.h"

namespace Utilities {
namespace {
// A fresh process starts with an empty registry, and so does every test.
[[maybe_unused]] const bool kClearedWithProcessState =
    platform::ProcessState::AddReset(&ServiceLocator::Clear);
}  // namespace

ServiceLocator::Map& ServiceLocator::Dictionary() {
    static Map dictionary;
    return dictionary;
}

void ServiceLocator::Clear() {
    Dictionary() = Map{};
}

}  // namespace Utilities
