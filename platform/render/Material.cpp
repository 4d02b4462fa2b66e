/*
 * Stores shader property values under small integer ids. Shader::PropertyToID maps a name to its
 * id in one process-wide, mutex-guarded table; PropertySet keeps the values in a list searched by
 * id, and Material and MaterialPropertyBlock both read through it. Their getters start from a
 * default that a failed TryGet leaves untouched. The lock covers the name table, not the property
 * sets.
 */
#include "platform/render/Material.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {
// An id is the index of its name in names, so that vector may only grow and must stay in step with
// ids.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}
std::uint64_t NextMaterialId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    // The size of names is the next free index: the first name gets 0, the second 1. A known name
    // changes nothing and returns its old id. Reads by name also come through here, so asking for
    // an unknown name registers it.
    auto [it, inserted] = n.ids.try_emplace(std::string(name), static_cast<int>(n.names.size()));
    if (inserted) {
        n.names.emplace_back(name);
    }
    return it->second;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    if (id < 0 || static_cast<size_t>(id) >= n.names.size()) {
        return none;
    }
    return n.names[static_cast<size_t>(id)];
}

namespace ShaderProperty {
int BaseColor() {
    // The static keeps the id after the first call, so later calls skip the lock and the string
    // lookup; the other id functions do the same.
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
int SideColor() {
    static const int id = Shader::PropertyToID("_SideColor");
    return id;
}
int EmissionColor() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}
int BaseMap() {
    static const int id = Shader::PropertyToID("_BaseMap");
    return id;
}
int FaceAxis() {
    static const int id = Shader::PropertyToID("_FaceAxis");
    return id;
}
bool IsKnown(std::string_view name) {
    // Compares text and registers nothing. A new property has to be added here, in KnownNames and
    // as an id function together.
    return name == "_BaseColor" || name == "_SideColor" || name == "_EmissionColor" ||
           name == "_BaseMap" || name == "_FaceAxis";
}
const char* KnownNames() {
    return "_BaseColor, _SideColor, _EmissionColor, _BaseMap, _FaceAxis";
}
}  // namespace ShaderProperty

const PropertySet::Entry* PropertySet::Find(int id) const {
    for (const Entry& e : entries_) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

PropertySet::Entry& PropertySet::Upsert(int id, Kind kind) {
    for (Entry& e : entries_) {
        if (e.id == id) {
            // Reusing the entry keeps one entry per id, even when the kind changes. The old value
            // and texture remain, so the setters must overwrite or reset what a reader could see.
            e.kind = kind;
            return e;
        }
    }
    entries_.push_back(Entry{id, kind, Vector4{0.0f}, nullptr});
    return entries_.back();
}

void PropertySet::SetFloat(int id, float value) {
    Entry& e = Upsert(id, Kind::Float);
    e.value = Vector4{value, 0.0f, 0.0f, 0.0f};
    e.texture.reset();
}

void PropertySet::SetVector(int id, const Vector4& value) {
    Entry& e = Upsert(id, Kind::Vector);
    e.value = value;
    e.texture.reset();
}

void PropertySet::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    Entry& e = Upsert(id, Kind::Texture);
    e.texture = std::move(texture);
}

bool PropertySet::TryGetFloat(int id, float& out) const {
    const Entry* e = Find(id);
    // Floats and vectors share value, so they can be read as each other: a float of 2 reads as (2,
    // 0, 0, 0), and a vector reads as its x.
    if (e == nullptr || e->kind == Kind::Texture) {
        return false;
    }
    out = e->value.x;
    return true;
}

bool PropertySet::TryGetVector(int id, Vector4& out) const {
    const Entry* e = Find(id);
    if (e == nullptr || e->kind == Kind::Texture) {
        return false;
    }
    out = e->value;
    return true;
}

bool PropertySet::TryGetColor(int id, Color& out) const {
    Vector4 v;
    if (!TryGetVector(id, v)) {
        return false;
    }
    out = Color(v);
    return true;
}

bool PropertySet::TryGetTexture(int id, std::shared_ptr<Texture2D>& out) const {
    const Entry* e = Find(id);
    if (e == nullptr || e->kind != Kind::Texture) {
        return false;
    }
    out = e->texture;
    return true;
}

bool PropertySet::HasNonInstancedProperties() const {
    for (const Entry& e : entries_) {
        // The test is by id, not by kind or value, so even a base map set to null counts.
        if (e.id != ShaderProperty::BaseColor() && e.id != ShaderProperty::SideColor() &&
            e.id != ShaderProperty::EmissionColor()) {
            return true;
        }
    }
    return false;
}

Material::Material(std::string name, std::string shaderName)
    : name_(std::move(name)), shaderName_(std::move(shaderName)), id_(NextMaterialId()) {
    properties_.SetColor(ShaderProperty::BaseColor(), Color::White);
    properties_.SetColor(ShaderProperty::SideColor(), Color::White);
    properties_.SetColor(ShaderProperty::EmissionColor(), Color::Clear);
}

// A copy gets its own id, since its values can diverge from the original's; textures stay shared
// through their pointers.
Material::Material(const Material& other)
    : name_(other.name_),
      shaderName_(other.shaderName_),
      id_(NextMaterialId()),
      properties_(other.properties_) {}

Color Material::GetColor(int id) const {
    Color c = Color::Clear;
    properties_.TryGetColor(id, c);
    return c;
}

float Material::GetFloat(int id) const {
    float f = 0.0f;
    properties_.TryGetFloat(id, f);
    return f;
}

Vector4 Material::GetVector(int id) const {
    Vector4 v{0.0f};
    properties_.TryGetVector(id, v);
    return v;
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    std::shared_ptr<Texture2D> t;
    properties_.TryGetTexture(id, t);
    return t;
}

Color MaterialPropertyBlock::GetColor(int id) const {
    Color c = Color::Clear;
    properties_.TryGetColor(id, c);
    return c;
}

float MaterialPropertyBlock::GetFloat(int id) const {
    float f = 0.0f;
    properties_.TryGetFloat(id, f);
    return f;
}

}  // namespace platform
