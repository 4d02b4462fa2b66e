#pragma once
// How each field type reads from and writes to JSON. Errors name the file, the object and the
// field; the field then keeps its previous value.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/CodecsFwd.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform {

class Scene;
class Transform;

// The children of one node, asked whether a child's name repeats among them. Counted only when
// a message needs it, so valid data pays nothing for index paths.
class SiblingNames {
  public:
    explicit SiblingNames(const nlohmann::json& children) : children_(&children) {}
    bool Repeated(size_t index) const;

  private:
    const nlohmann::json* children_;
    mutable std::unordered_map<std::string_view, int> counts_;
    mutable bool counted_ = false;
};

struct ReadContext {
    std::string file;
    std::string objectPath;
    // Objects on the path whose name repeats among their siblings: the index goes after the
    // name, which ends at `end` in objectPath ("Obstacles/NumberBlock[7]").
    struct PathIndex {
        size_t end;
        size_t index;
        const SiblingNames* siblings;
    };
    std::vector<PathIndex> pathIndexes;
    std::string fieldPrefix;
    // Reference paths resolve from here; a null root means the scene's root objects.
    Transform* root = nullptr;
    Scene* scene = nullptr;
    // Reference resolutions, run once the whole tree exists.
    std::vector<std::function<void()>>* deferred = nullptr;
    // Targets outside a cloned tree, by index.
    const std::vector<Object*>* externals = nullptr;
    // Records read members they know and pass over the rest, so newer files still load.
    bool ignoreUnknownFields = false;
    // When set, errors are collected here instead of logged.
    std::vector<std::string>* collectErrors = nullptr;
    // A build gathers the assets its data names but that could not be loaded, each path once;
    // with `quietMissingAssets` their lines are left to whoever asked for the build.
    std::vector<std::string>* missingAssets = nullptr;
    std::vector<std::string>* missingMessages = nullptr;
    bool quietMissingAssets = false;
    int errors = 0;

    void Error(const std::string& field, const std::string& message);
    // An asset named by a field that is missing or broken: one line per path, however many
    // objects name it, so a missing shared asset does not flood the log.
    void MissingAsset(const std::string& field, const std::string& assetPath,
                      const std::string& message);
    void Warning(const std::string& field, const std::string& message);
    std::string Where(const std::string& field) const;
    // Where without the "[Template]" tag: "Levels/A.json: object 'A/B', field 'x'".
    std::string Place(const std::string& field) const;
};

struct WriteContext {
    const Transform* root = nullptr;
    std::vector<Object*> externals;
};

namespace codec_detail {
// Whether a number read from a file is finite and within a type's largest magnitude.
inline bool FitsFloat(double value, double largest) {
    return std::isfinite(value) && std::fabs(value) <= largest;
}
// "1e+39 does not fit a float; keeping 30": what a field says when it refuses a number.
std::string DoesNotFit(double value, double kept);
bool ReadFloats(const nlohmann::json& value, float* out, int count, ReadContext& context,
                const std::string& field);
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& v, bool& out, ReadContext& c, const std::string& f) {
        if (!v.is_boolean()) {
            c.Error(f, "expected true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v, WriteContext&) { return v; }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> {
    static bool Read(const nlohmann::json& v, I& out, ReadContext& c, const std::string& f) {
        if (v.is_number_integer()) {
            const auto wide = v.get<std::int64_t>();
            if (wide < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                (wide > 0 && static_cast<std::uint64_t>(wide) >
                                 static_cast<std::uint64_t>(std::numeric_limits<I>::max()))) {
                c.Error(f, "integer out of range");
                return false;
            }
            out = static_cast<I>(wide);
            return true;
        }
        if (v.is_number_unsigned()) {
            const auto wide = v.get<std::uint64_t>();
            if (wide > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
                c.Error(f, "integer out of range");
                return false;
            }
            out = static_cast<I>(wide);
            return true;
        }
        c.Error(f, "expected an integer");
        return false;
    }
    static nlohmann::json Write(I v, WriteContext&) { return v; }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static bool Read(const nlohmann::json& v, F& out, ReadContext& c, const std::string& f) {
        if (!v.is_number()) {
            c.Error(f, "expected a number");
            return false;
        }
        const double wide = v.get<double>();
        if (!codec_detail::FitsFloat(wide, std::numeric_limits<F>::max())) {
            c.Error(f, codec_detail::DoesNotFit(wide, out));
            return false;
        }
        out = static_cast<F>(wide);
        return true;
    }
    static nlohmann::json Write(F v, WriteContext&) {
        return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& v, std::string& out, ReadContext& c,
                     const std::string& f) {
        if (!v.is_string()) {
            c.Error(f, "expected a text");
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

// Enumerations read as their numeric value.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static bool Read(const nlohmann::json& v, E& out, ReadContext& c, const std::string& f) {
        using U = std::underlying_type_t<E>;
        U raw{};
        if (!FieldCodec<U>::Read(v, raw, c, f)) {
            return false;
        }
        out = static_cast<E>(raw);
        return true;
    }
    static nlohmann::json Write(E v, WriteContext&) {
        return static_cast<std::underlying_type_t<E>>(v);
    }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const nlohmann::json& v, Vector2& out, ReadContext& c, const std::string& f) {
        return codec_detail::ReadFloats(v, &out.x, 2, c, f);
    }
    static nlohmann::json Write(const Vector2& v, WriteContext&) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<Vector3> {
    static bool Read(const nlohmann::json& v, Vector3& out, ReadContext& c, const std::string& f) {
        return codec_detail::ReadFloats(v, &out.x, 3, c, f);
    }
    static nlohmann::json Write(const Vector3& v, WriteContext&) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<Vector4> {
    static bool Read(const nlohmann::json& v, Vector4& out, ReadContext& c, const std::string& f) {
        return codec_detail::ReadFloats(v, &out.x, 4, c, f);
    }
    static nlohmann::json Write(const Vector4& v, WriteContext&) { return {v.x, v.y, v.z, v.w}; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const nlohmann::json& v, Quaternion& out, ReadContext& c,
                     const std::string& f);
    static nlohmann::json Write(const Quaternion& v, WriteContext& c);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const nlohmann::json& v, std::vector<V>& out, ReadContext& c,
                     const std::string& f) {
        if (!v.is_array()) {
            c.Error(f, "expected a list");
            return false;
        }
        // Sized first: references resolve into the elements later, so they must not move.
        std::vector<V> items(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            ok = FieldCodec<V>::Read(v[i], items[i], c, f + "[" + std::to_string(i) + "]") && ok;
        }
        out = std::move(items);
        return ok;
    }
    static nlohmann::json Write(const std::vector<V>& items, WriteContext& c) {
        nlohmann::json list = nlohmann::json::array();
        for (const V& item : items) {
            list.push_back(FieldCodec<V>::Write(item, c));
        }
        return list;
    }
};

}  // namespace platform
