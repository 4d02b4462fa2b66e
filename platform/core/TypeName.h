#pragma once
#include <string>
#include <typeindex>

namespace platform {

// The names types are known by in data files. Registered types answer with their registered
// name, others with their demangled C++ name.
void SetTypeName(std::type_index type, std::string name);
std::string TypeNameOf(std::type_index type);

}  // namespace platform
