#pragma once
// The shaders a material may name in its "shader" field. "Lit" and "Unlit" are drawn by the
// instanced lit program; the others are programs of their own that read the material's
// properties by name (a property "_TransitionRate" reaches the uniform "_TransitionRate").
#include <string_view>

namespace platform {

namespace ShaderLibrary {
// "Lit", "Unlit" or "Sea".
bool IsKnown(std::string_view name);
// Drawn by the lit program, copies of a mesh merged into one instanced draw call.
bool IsBuiltIn(std::string_view name);
// For messages: "Lit, Unlit or Sea".
const char* KnownNames();
// Whether the shader reads the material property (a known shader's own list).
bool ReadsProperty(std::string_view shader, std::string_view property);
// For messages: the properties the shader reads, "_BaseColor, _SideColor, ...".
const char* PropertyNames(std::string_view shader);
}  // namespace ShaderLibrary

}  // namespace platform
