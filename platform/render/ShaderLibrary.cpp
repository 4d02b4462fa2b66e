#include "platform/render/ShaderLibrary.h"

namespace platform {

bool ShaderLibrary::IsKnown(std::string_view name) {
    return IsBuiltIn(name) || name == "Sea";
}

bool ShaderLibrary::IsBuiltIn(std::string_view name) {
    return name == "Lit" || name == "Unlit";
}

const char* ShaderLibrary::KnownNames() {
    return "Lit, Unlit or Sea";
}

}  // namespace platform
