/*
 * Turns names and JSON into shared meshes and materials, and turns such references back into JSON.
 * LoadMesh tries the built-in shapes before the asset database, while materials come from the
 * database alone; a result is cached beside the parsed JSON it came from, so a reload shows as a
 * different pointer. Tables from object id to path let the codecs write a loaded asset as its
 * name, and objects without a path are remembered by id through weak pointers. All of this sits in
 * one static Caches object without locks, so callers should stay on one thread.
 */
#include "platform/render/RenderAssets.h"

#include <map>
#include <unordered_map>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/PatternTextures.h"
#include "platform/render/ShaderLibrary.h"

namespace platform {

namespace {

template <class T>
struct Loaded {
    std::shared_ptr<T> object;
    // The parsed file it came from; a reload of the database makes a new one.
    std::shared_ptr<const nlohmann::json> source;
};

// The first three maps own their objects, while the others hold only names or weak pointers and
// keep nothing alive. std::less<> lets the string maps be searched with a string_view without
// building a string.
struct Caches {
    std::map<std::string, MeshRef, std::less<>> builtIn;
    std::map<std::string, Loaded<Mesh>, std::less<>> meshes;
    std::map<std::string, Loaded<Material>, std::less<>> materials;
    std::unordered_map<std::uint64_t, std::string> meshPaths;
    std::unordered_map<std::uint64_t, std::string> materialPaths;
    std::unordered_map<std::uint64_t, std::weak_ptr<Mesh>> meshInstances;
    std::unordered_map<std::uint64_t, std::weak_ptr<Material>> materialInstances;
};

Caches& State() {
    static Caches caches;
    return caches;
}

void SetError(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
}

// Shapes are built on first request and kept from then on, even through ClearCache. Null means the
// name is not built in.
MeshRef BuiltIn(std::string_view name) {
    Caches& c = State();
    if (auto it = c.builtIn.find(name); it != c.builtIn.end()) {
        return it->second;
    }
    MeshRef mesh;
    if (name == "Cube") {
        mesh = Mesh::CreateCube();
    } else if (name == "Plane") {
        mesh = Mesh::CreatePlane();
    } else if (name == "Grid") {
        // The plane in 128 x 128 cells, for surfaces that bend in the vertex stage (the sea).
        mesh = Mesh::CreatePlane(10.0f, 128);
    } else if (name == "Cylinder") {
        mesh = Mesh::CreateCylinder();
    } else if (name == "Quad") {
        mesh = Mesh::CreateQuad();
    } else {
        return nullptr;
    }
    c.builtIn.emplace(std::string(name), mesh);
    // With the name entered as its path, a reference is written as "Cube" and not as an instance
    // id.
    c.meshPaths[mesh->Id()] = std::string(name);
    return mesh;
}

template <class V>
bool ReadList(const nlohmann::json& node, const char* key, std::vector<V>& out, ReadContext& c) {
    auto it = node.find(key);
    // A missing key is not an error and leaves the list empty.
    if (it == node.end()) {
        return true;
    }
    return FieldCodec<std::vector<V>>::Read(*it, out, c, key);
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

MeshRef RenderAssets::MeshFromJson(const nlohmann::json& node, const std::string& name,
                                   std::string* error) {
    std::vector<std::string> errors;
    ReadContext c;
    c.file = name + ".json";
    // Problems are gathered here instead of being handled one by one; the ReadList results are
    // ignored and this list is checked once all the keys are read.
    c.collectErrors = &errors;
    if (!node.is_object()) {
        SetError(error, c.file + ": expected an object with \"vertices\"");
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    std::vector<std::uint32_t> triangles;
    ReadList(node, "vertices", vertices, c);
    ReadList(node, "normals", normals, c);
    ReadList(node, "uvs", uvs, c);
    ReadList(node, "colors", colors, c);
    ReadList(node, "subMeshes", subMeshes, c);
    ReadList(node, "triangles", triangles, c);
    if (!errors.empty()) {
        SetError(error, errors.front());
        return nullptr;
    }
    // "triangles" counts only when "subMeshes" is missing or empty; it then becomes the single
    // sub-mesh.
    if (subMeshes.empty()) {
        subMeshes.push_back(std::move(triangles));
    }
    auto mesh = std::make_shared<Mesh>(name);
    // Vertices go in first because the setters below check their lengths and indices against the
    // vertex count.
    mesh->SetVertices(std::move(vertices));
    const bool ok = mesh->SetNormals(std::move(normals)) && mesh->SetUvs(std::move(uvs)) &&
                    mesh->SetColors(std::move(colors));
    mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    bool trianglesOk = true;
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        // The call stands left of && so that it runs for every sub-mesh, even after one has been
        // refused.
        trianglesOk =
            mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i)) && trianglesOk;
    }
    if (!ok || !trianglesOk) {
        SetError(error, c.file +
                            ": attribute lengths or triangle indices do not fit the "
                            "vertices");
        return nullptr;
    }
    // This has to follow SetTriangles, since the normals are worked out from the triangles.
    if (mesh->Normals().empty()) {
        mesh->RecalculateNormals();
    }
    return mesh;
}

MeshRef RenderAssets::LoadMesh(std::string_view nameOrPath, std::string* error) {
    // Built-in names win, so an asset with the same name as a built-in shape is not reached.
    if (MeshRef builtIn = BuiltIn(nameOrPath)) {
        return builtIn;
    }
    std::string loadError;
    // The database is asked even for a cached mesh, because the pointer it returns tells whether
    // the file has been reloaded.
    auto json = AssetDatabase::LoadJson(nameOrPath, &loadError);
    if (!json) {
        SetError(error,
                 "no built-in mesh or mesh asset '" + std::string(nameOrPath) + "': " + loadError);
        return nullptr;
    }
    Caches& c = State();
    // An unchanged pointer returns the same mesh, so all its users share one object. After a
    // reload a new mesh is built, and holders of the old one keep it until they load again.
    if (auto it = c.meshes.find(nameOrPath); it != c.meshes.end() && it->second.source == json) {
        return it->second.object;
    }
    MeshRef mesh = MeshFromJson(*json, std::string(nameOrPath), error);
    // A failed rebuild leaves the older entry in the cache, but its source no longer matches, so
    // the next call tries again.
    if (!mesh) {
        return nullptr;
    }
    // Holding the JSON also keeps its address from being reused by a later parse, which would make
    // the comparison above match by accident.
    c.meshes[std::string(nameOrPath)] = Loaded<Mesh>{mesh, json};
    c.meshPaths[mesh->Id()] = std::string(nameOrPath);
    return mesh;
}

MaterialRef RenderAssets::MaterialFromJson(const nlohmann::json& node, const std::string& name,
                                           std::string* error) {
    const std::string file = name + ".json";
    if (!node.is_object()) {
        SetError(error, file + ": expected an object with \"shader\" and \"properties\"");
        return nullptr;
    }
    std::string shader = "Lit";
    if (auto it = node.find("shader"); it != node.end()) {
        if (!it->is_string()) {
            SetError(error, file + ": \"shader\" must be a text");
            return nullptr;
        }
        shader = it->get<std::string>();
    }
    if (!ShaderLibrary::IsKnown(shader)) {
        SetError(error,
                 file + ": unknown shader '" + shader + "' (" + ShaderLibrary::KnownNames() + ")");
        return nullptr;
    }
    const auto slash = name.find_last_of('/');
    // The material takes the last part of the path as its name: "Materials/Block" becomes "Block".
    auto material = std::make_shared<Material>(
        slash == std::string::npos ? name : name.substr(slash + 1), shader);
    auto properties = node.find("properties");
    if (properties == node.end()) {
        return material;
    }
    if (!properties->is_object()) {
        SetError(error, file + ": \"properties\" must be an object of names to values");
        return nullptr;
    }
    std::vector<std::string> errors;
    ReadContext c;
    c.file = file;
    c.fieldPrefix = "properties.";
    c.collectErrors = &errors;
    std::string unknown;
    for (auto it = properties->begin(); it != properties->end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        // A property the shader does not read is still set and does not fail the load; it is only
        // gathered for the warning at the end.
        if (!ShaderLibrary::ReadsProperty(shader, key)) {
            unknown += (unknown.empty() ? "'" : ", '") + key + "'";
        }
        // The order of these tests decides the type. A number is a float whatever its key; text
        // under a key ending in "Map" names a pattern; other text, or a key ending in "Color", is
        // a colour. The colour test must precede the list test, or "_BaseColor": [1, 0, 0, 1]
        // would be stored as a vector.
        if (value.is_number()) {
            material->SetFloat(key, value.get<float>());
        } else if (value.is_string() && EndsWith(key, "Map")) {
            if (auto texture = PatternTexture(value.get<std::string>())) {
                material->SetTexture(key, std::move(texture));
            } else {
                c.Error(key, "no texture pattern '" + value.get<std::string>() + "' (Planks)");
            }
        } else if (value.is_string() || EndsWith(key, "Color")) {
            Color color;
            if (FieldCodec<Color>::Read(value, color, c, key)) {
                material->SetColor(key, color);
            }
        } else if (value.is_array() && value.size() >= 2 && value.size() <= 4) {
            // Components past the end of the list stay 0, so [1, 2] becomes (1, 2, 0, 0).
            Vector4 vector{0.0f};
            if (codec_detail::ReadFloats(value, &vector.x, static_cast<int>(value.size()), c,
                                         key)) {
                material->SetVector(key, vector);
            }
        } else {
            c.Error(key, "expected a number, a colour or a list of 2 to 4 numbers");
        }
    }
    // One bad property rejects the whole material, and only the first error is passed on.
    if (!errors.empty()) {
        SetError(error, errors.front());
        return nullptr;
    }
    // Once per material: a loaded material is cached by its path.
    if (!unknown.empty()) {
        Log::Warning(
            Format("[RenderAssets] {0}: no shader reads the properties {1}; they are "
                   "ignored ({3} reads {2})",
                   file, unknown, ShaderLibrary::PropertyNames(shader), shader));
    }
    return material;
}

// Follows the same steps as LoadMesh without the built-in shapes. Everyone who loads a path gets
// the same material, so a change made to it shows for all of them.
MaterialRef RenderAssets::LoadMaterial(std::string_view path, std::string* error) {
    std::string loadError;
    auto json = AssetDatabase::LoadJson(path, &loadError);
    if (!json) {
        SetError(error, "no material asset '" + std::string(path) + "': " + loadError);
        return nullptr;
    }
    Caches& c = State();
    if (auto it = c.materials.find(path); it != c.materials.end() && it->second.source == json) {
        return it->second.object;
    }
    MaterialRef material = MaterialFromJson(*json, std::string(path), error);
    if (!material) {
        return nullptr;
    }
    c.materials[std::string(path)] = Loaded<Material>{material, json};
    c.materialPaths[material->Id()] = std::string(path);
    return material;
}

std::string RenderAssets::PathOf(const Mesh& mesh) {
    auto& paths = State().meshPaths;
    auto it = paths.find(mesh.Id());
    // An empty result marks an object that was not loaded by name, such as a clone, whose new id
    // is not in the table. WriteSharedAsset relies on this.
    return it != paths.end() ? it->second : std::string();
}

std::string RenderAssets::PathOf(const Material& material) {
    auto& paths = State().materialPaths;
    auto it = paths.find(material.Id());
    return it != paths.end() ? it->second : std::string();
}

namespace {
template <class T>
std::uint64_t RememberIn(std::unordered_map<std::uint64_t, std::weak_ptr<T>>& map,
                         const std::shared_ptr<T>& object) {
    // Drop the ones that died so the table stays small.
    for (auto it = map.begin(); it != map.end();) {
        // erase returns the next valid iterator; stepping on from an erased one would be
        // undefined.
        it = it->second.expired() ? map.erase(it) : std::next(it);
    }
    // Only a weak pointer is stored, so writing a reference does not keep the object alive. The
    // object must not be null, as its id is the key.
    map[object->Id()] = object;
    return object->Id();
}
template <class T>
std::shared_ptr<T> FindIn(std::unordered_map<std::uint64_t, std::weak_ptr<T>>& map,
                          std::uint64_t id) {
    auto it = map.find(id);
    // An object that has died since gives null, the same answer as an unknown id.
    return it != map.end() ? it->second.lock() : nullptr;
}

// {"instance": id}: a run-time object remembered when it was written.
bool ReadInstanceId(const nlohmann::json& v, std::uint64_t& id) {
    // The unsigned test turns away negative and fractional ids.
    if (!v.is_object() || !v.contains("instance") || !v["instance"].is_number_unsigned()) {
        return false;
    }
    id = v["instance"].get<std::uint64_t>();
    return true;
}
}  // namespace

std::uint64_t RenderAssets::Remember(const MeshRef& mesh) {
    return RememberIn(State().meshInstances, mesh);
}
std::uint64_t RenderAssets::Remember(const MaterialRef& material) {
    return RememberIn(State().materialInstances, material);
}
MeshRef RenderAssets::FindMeshInstance(std::uint64_t id) {
    return FindIn(State().meshInstances, id);
}
MaterialRef RenderAssets::FindMaterialInstance(std::uint64_t id) {
    return FindIn(State().materialInstances, id);
}

// Drops the loaded assets so that the next load builds them again; objects still held elsewhere
// live on but lose their path and are then written by instance id. The built-in meshes stay, and
// their names are put back because meshPaths is cleared as a whole.
void RenderAssets::ClearCache() {
    Caches& c = State();
    c.meshes.clear();
    c.materials.clear();
    c.materialPaths.clear();
    c.meshPaths.clear();
    for (const auto& [name, mesh] : c.builtIn) {
        c.meshPaths[mesh->Id()] = name;
    }
}

namespace {
// Null clears the reference and {"instance": id} finds an asset made at run time; true when the
// value was one of those, with `ok` telling whether it could be read.
template <class Ref, class Find>
bool ReadNullOrInstance(const nlohmann::json& v, Ref& out, ReadContext& c, const std::string& f,
                        const char* kind, Find find, bool& ok) {
    ok = true;
    if (v.is_null()) {
        out.reset();
        return true;
    }
    std::uint64_t id = 0;
    if (!ReadInstanceId(v, id)) {
        return false;
    }
    Ref found = find(id);
    if (!found) {
        c.Error(f, std::string("the ") + kind + " written as instance " + std::to_string(id) +
                       " is gone");
        // Handled but failed: the caller returns false at once and does not also report a wrong
        // type.
        ok = false;
        return true;
    }
    out = found;
    return true;
}
}  // namespace

bool FieldCodec<MeshRef>::Read(const nlohmann::json& v, MeshRef& out, ReadContext& c,
                               const std::string& f) {
    if (bool ok = false;
        ReadNullOrInstance(v, out, c, f, "mesh", RenderAssets::FindMeshInstance, ok)) {
        return ok;
    }
    if (!v.is_string()) {
        c.Error(f,
                "expected a mesh name (\"Cube\", \"Plane\", \"Grid\", \"Cylinder\", \"Quad\") or a "
                "mesh asset path");
        return false;
    }
    std::string error;
    MeshRef mesh = RenderAssets::LoadMesh(v.get<std::string>(), &error);
    // `out` is left alone on failure, so the field keeps the mesh it had.
    if (!mesh) {
        c.MissingAsset(f, v.get<std::string>(), error);
        return false;
    }
    out = mesh;
    return true;
}

namespace {
// Loaded assets write their path; ones made at run time an instance id that clones look up.
template <class Ref>
nlohmann::json WriteSharedAsset(const Ref& v) {
    // An empty reference becomes JSON null, which reading turns back into an empty reference.
    if (!v) {
        return nullptr;
    }
    const std::string path = RenderAssets::PathOf(*v);
    if (!path.empty()) {
        return path;
    }
    // The id can be resolved only in this process and while something else keeps the object alive.
    return {{"instance", RenderAssets::Remember(v)}};
}
}  // namespace

nlohmann::json FieldCodec<MeshRef>::Write(const MeshRef& v, WriteContext&) {
    return WriteSharedAsset(v);
}

bool FieldCodec<MaterialRef>::Read(const nlohmann::json& v, MaterialRef& out, ReadContext& c,
                                   const std::string& f) {
    if (bool ok = false;
        ReadNullOrInstance(v, out, c, f, "material", RenderAssets::FindMaterialInstance, ok)) {
        return ok;
    }
    std::string path;
    if (v.is_string()) {
        // {"asset": path} is accepted as well as a plain path; writing uses the plain form.
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("asset") && v["asset"].is_string()) {
        path = v["asset"].get<std::string>();
    } else {
        c.Error(f, "expected a material asset path such as \"Materials/Block\"");
        return false;
    }
    std::string error;
    MaterialRef material = RenderAssets::LoadMaterial(path, &error);
    if (!material) {
        c.MissingAsset(f, path, error);
        return false;
    }
    out = material;
    return true;
}

nlohmann::json FieldCodec<MaterialRef>::Write(const MaterialRef& v, WriteContext&) {
    return WriteSharedAsset(v);
}

}  // namespace platform
