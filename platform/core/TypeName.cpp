/*
 * Maps C++ types to the names data files use, taking a registered name first and otherwise cutting
 * one down from the demangled name.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace platform {
namespace {
// Built on first use, so a registration made during static initialisation finds the map ready.
std::unordered_map<std::type_index, std::string>& Names() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}
}  // namespace

void SetTypeName(std::type_index type, std::string name) {
    Names()[type] = std::move(name);
}

std::string TypeNameOf(std::type_index type) {
    if (auto it = Names().find(type); it != Names().end()) {
        return it->second;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name stands in.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Data files name types without their namespace.
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return name;
}

}  // namespace platform
