#include "toolkit/core/ServiceLocator.h"

namespace Utilities {

ServiceLocator::Map& ServiceLocator::Dictionary() {
    static Map dictionary;
    return dictionary;
}

void ServiceLocator::Clear() {
    Dictionary() = Map{};
}

}  // namespace Utilities
