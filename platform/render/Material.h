#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace platform {

// Property names as small integers, looked up once and reused.
class Shader {
  public:
    static int PropertyToID(std::string_view name);
    // Empty for an id that was never handed out.
    static const std::string& PropertyName(int id);
};

// The properties the lit shader reads, by id.
namespace ShaderProperty {
int BaseColor();      // "_BaseColor": faces
int SideColor();      // "_SideColor": sides
int EmissionColor();  // "_EmissionColor": added after lighting
int BaseMap();        // "_BaseMap": multiplies the base and side colours
int FaceAxis();       // "_FaceAxis": the mesh-local axis whose faces take the base colour
// Whether the shaders read a property of this name; a material file's other names are typos.
bool IsKnown(std::string_view name);
// The names the shaders read, for messages: "_BaseColor, _SideColor, ...".
const char* KnownNames();
}  // namespace ShaderProperty

// Named floats, vectors (colours are vectors) and textures. Set replaces; reads of an absent
// property report false.
class PropertySet {
  public:
    enum class Kind { Float, Vector, Texture };
    struct Entry {
        int id;
        Kind kind;
        Vector4 value{0.0f};
        std::shared_ptr<Texture2D> texture;
    };

    void SetFloat(int id, float value);
    void SetVector(int id, const Vector4& value);
    void SetColor(int id, const Color& value) { SetVector(id, value.ToVector4()); }
    void SetTexture(int id, std::shared_ptr<Texture2D> texture);

    bool TryGetFloat(int id, float& out) const;
    bool TryGetVector(int id, Vector4& out) const;
    bool TryGetColor(int id, Color& out) const;
    bool TryGetTexture(int id, std::shared_ptr<Texture2D>& out) const;
    bool Has(int id) const { return Find(id) != nullptr; }

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    // True when some property other than these colours is set (those break instancing).
    bool HasNonInstancedProperties() const;

  private:
    const Entry* Find(int id) const;
    Entry& Upsert(int id, Kind kind);
    std::vector<Entry> entries_;
};

// A shader name plus its property values. Materials are shared through shared_ptr; a renderer
// that needs its own values takes a copy (see Renderer::GetMaterial).
class Material {
  public:
    explicit Material(std::string name = "Lit", std::string shaderName = "Lit");
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& ShaderName() const { return shaderName_; }
    std::uint64_t Id() const { return id_; }

    void SetColor(std::string_view name, const Color& value) {
        SetColor(Shader::PropertyToID(name), value);
    }
    void SetColor(int id, const Color& value) { properties_.SetColor(id, value); }
    // Transparent black when absent.
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    void SetFloat(std::string_view name, float value) {
        SetFloat(Shader::PropertyToID(name), value);
    }
    void SetFloat(int id, float value) { properties_.SetFloat(id, value); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetVector(std::string_view name, const Vector4& value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetVector(int id, const Vector4& value) { properties_.SetVector(id, value); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> texture) {
        properties_.SetTexture(id, std::move(texture));
    }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    bool HasProperty(std::string_view name) const {
        return properties_.Has(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const { return properties_.Has(id); }

    const PropertySet& Properties() const { return properties_; }

  private:
    std::string name_;
    std::string shaderName_;
    std::uint64_t id_;
    PropertySet properties_;
};

// Per-renderer overrides of material properties, applied at draw time without copying the
// material. Read with Renderer::GetPropertyBlock, change, write back with SetPropertyBlock.
class MaterialPropertyBlock {
  public:
    void SetColor(std::string_view name, const Color& value) {
        SetColor(Shader::PropertyToID(name), value);
    }
    void SetColor(int id, const Color& value) { properties_.SetColor(id, value); }
    void SetFloat(std::string_view name, float value) {
        SetFloat(Shader::PropertyToID(name), value);
    }
    void SetFloat(int id, float value) { properties_.SetFloat(id, value); }
    void SetVector(std::string_view name, const Vector4& value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetVector(int id, const Vector4& value) { properties_.SetVector(id, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> texture) {
        properties_.SetTexture(id, std::move(texture));
    }

    // Transparent black / zero / null when absent.
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    bool HasProperty(std::string_view name) const {
        return properties_.Has(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const { return properties_.Has(id); }

    bool IsEmpty() const { return properties_.Empty(); }
    void Clear() { properties_.Clear(); }
    const PropertySet& Properties() const { return properties_; }
    PropertySet& MutableProperties() { return properties_; }

  private:
    PropertySet properties_;
};

}  // namespace platform
