/*
 * Decides which shader and property names are accepted, by exact, case-sensitive comparison. Sea
 * carries its own property list here, while other shaders defer to ShaderProperty. The message
 * texts are written out by hand beside the checks, so a new shader or property has to be added to
 * both.
 */
#include "platform/render/ShaderLibrary.h"

#include "platform/render/Material.h"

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

namespace {
// The sea program's uniforms that a material sets (platform/render/GlMaterialPrograms.cpp).
constexpr std::string_view kSeaProperties[] = {"_BaseColor",  "_BeforeBaseColor", "_TransitionRate",
                                               "_SheenColor", "_WaveHeight",      "_WaveLength",
                                               "_WaveSpeed",  "_DryRect"};
}  // namespace

// An unknown shader name is not refused: it gets the same answer as Lit and Unlit, so validity is
// IsKnown's question.
bool ShaderLibrary::ReadsProperty(std::string_view shader, std::string_view property) {
    if (shader == "Sea") {
        for (std::string_view name : kSeaProperties) {
            if (name == property) {
                return true;
            }
        }
        return false;
    }
    return ShaderProperty::IsKnown(property);
}

const char* ShaderLibrary::PropertyNames(std::string_view shader) {
    if (shader == "Sea") {
        // Must list the same names as kSeaProperties, which ReadsProperty searches.
        return "_BaseColor, _BeforeBaseColor, _TransitionRate, _SheenColor, _WaveHeight, "
               "_WaveLength, _WaveSpeed, _DryRect";
    }
    return ShaderProperty::KnownNames();
}

}  // namespace platform
