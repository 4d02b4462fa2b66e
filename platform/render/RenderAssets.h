#pragma once
// Meshes and materials named in data.
//   Mesh:     a built-in shape ("Cube", "Plane", "Grid" (the plane in 128 x 128 cells), "Cylinder",
//   "Quad") or a mesh asset path
//             ("Meshes/Glyph8": {"vertices": [[x,y,z]...], "normals", "uvs", "colors",
//             "subMeshes": [[i, j, k, ...], ...]} or "triangles" for a single sub-mesh).
//   Material: an asset path ("Materials/Block": {"shader": "Lit", "properties": {"_BaseColor":
//             "#FF0000", "_FaceAxis": [0, 1, 0], "_Smoothness": 0.5}}). A property is a colour
//             when it is a "#hex" text or its name ends in "Color", a float when it is a number,
//             otherwise a vector.
// Both are shared: every use of one path gets the same object, so copies batch together.
// Objects made at run time are written as {"instance": id} so that clones share them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/CodecsFwd.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

using MaterialRef = std::shared_ptr<Material>;
using MeshRef = std::shared_ptr<Mesh>;

class RenderAssets {
  public:
    // Null, with the reason in error, when the name is neither a built-in shape nor a readable
    // mesh asset.
    static MeshRef LoadMesh(std::string_view nameOrPath, std::string* error = nullptr);
    static MaterialRef LoadMaterial(std::string_view path, std::string* error = nullptr);
    // Builds a material from the JSON form above; "file" names it in errors.
    static MaterialRef MaterialFromJson(const nlohmann::json& node, const std::string& name,
                                        std::string* error);
    static MeshRef MeshFromJson(const nlohmann::json& node, const std::string& name,
                                std::string* error);

    // The name or path a shared mesh or material was loaded by; empty for run-time objects.
    static std::string PathOf(const Mesh& mesh);
    static std::string PathOf(const Material& material);

    // Run-time objects written to data stay findable while they live.
    static std::uint64_t Remember(const MeshRef& mesh);
    static std::uint64_t Remember(const MaterialRef& material);
    static MeshRef FindMeshInstance(std::uint64_t id);
    static MaterialRef FindMaterialInstance(std::uint64_t id);

    static void ClearCache();
};

template <>
struct FieldCodec<MeshRef> {
    static bool Read(const nlohmann::json& v, MeshRef& out, ReadContext& c, const std::string& f);
    static nlohmann::json Write(const MeshRef& v, WriteContext& c);
};

template <>
struct FieldCodec<MaterialRef> {
    static bool Read(const nlohmann::json& v, MaterialRef& out, ReadContext& c,
                     const std::string& f);
    static nlohmann::json Write(const MaterialRef& v, WriteContext& c);
};

}  // namespace platform
