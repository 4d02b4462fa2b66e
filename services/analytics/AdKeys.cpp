/*
 * Keeps a process-wide registry of named factories from which Instantiate builds the AdKeys
 * object, and masks tokens for display. Factories must be registered before Instantiate runs, and
 * nothing here locks the registry.
 */
#include "services/analytics/AdKeys.h"

#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace Plovex {
namespace {

struct DerivedKeys {
    std::string name;
    std::function<std::unique_ptr<AdKeys>()> make;
};

// Built on first use, so registration also works from static initialisers.
std::vector<DerivedKeys>& Derived() {
    static std::vector<DerivedKeys> derived;
    return derived;
}

}  // namespace

std::unique_ptr<AdKeys> AdKeys::Instantiate() {
    // The first factory in registration order to return non-null wins.
    for (const DerivedKeys& keys : Derived()) {
        if (std::unique_ptr<AdKeys> made = keys.make()) {
            return made;
        }
    }
    platform::Log::Error("AdKeys の派生クラスが見当たりません。");
    return std::make_unique<AdKeys>();
}

void AdKeys::RegisterDerived(const std::string& name,
                             std::function<std::unique_ptr<AdKeys>()> make) {
    for (const DerivedKeys& keys : Derived()) {
        // The first registration of a name stays; later ones are dropped.
        if (keys.name == name) {
            return;
        }
    }
    Derived().push_back(DerivedKeys{name, std::move(make)});
}

void AdKeys::ClearDerived() {
    Derived().clear();
}

std::string MaskToken(const std::optional<std::string>& token) {
    if (!token || token->empty()) {
        return "(none)";
    }
    // "abcdefgh" becomes "ab******"; four bytes or fewer are starred entirely.
    const std::size_t shown = token->size() > 4 ? 2 : 0;
    return token->substr(0, shown) + std::string(token->size() - shown, '*');
}

}  // namespace Plovex
