/*
 * Converts colours, curves and gradients between JSON and their math types through FieldCodec
 * specialisations. Each Read gathers its input in local values and assigns the output only after
 * all of it has passed, so a failed read reports through the context, returns false and leaves the
 * field with what it held. The gradient codec reads its colours through the colour codec, and
 * named numbers in objects go through one shared helper. Reading accepts several forms, but Write
 * produces a single form per type.
 */
#pragma once
// Data forms of colours, curves and gradients.
//   Color:          [r, g, b] or [r, g, b, a] (alpha 1 when left out), {"r", "g", "b", "a"},
//                   or "#RRGGBB" / "#RRGGBBAA".
//   AnimationCurve: {"keys": [key, ...]} or just [key, ...]; a key is [time, value],
//                   [time, value, inTangent, outTangent] or {"time", "value", "inTangent",
//                   "outTangent"}. A bare number is a flat curve at that value.
//   Gradient:       {"colorKeys": [{"color": colour, "time": t}, ...],
//                    "alphaKeys": [{"alpha": a, "time": t}, ...]}.
#include <string>
#include <vector>

#include "platform/assets/Codecs.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"

namespace platform {

namespace math_codec_detail {

// The return value means "carry on": a missing optional number gives true and leaves out
// untouched, so the caller's starting value acts as the default. A member that is present but not
// a number is an error even when it is optional.
inline bool ReadNumber(const nlohmann::json& node, const char* name, float& out, bool required,
                       ReadContext& c, const std::string& f) {
    auto it = node.find(name);
    if (it == node.end()) {
        if (required) {
            c.Error(f, std::string("missing '") + name + "'");
        }
        return !required;
    }
    if (!it->is_number()) {
        c.Error(f, std::string("expected a number for '") + name + "'");
        return false;
    }
    out = it->get<float>();
    return true;
}

// Accepts a list of exactly two or four numbers, or an object; a list of three matches neither and
// ends in the error at the bottom. The key is assigned only on success.
inline bool ReadKey(const nlohmann::json& v, Keyframe& key, ReadContext& c, const std::string& f) {
    if (v.is_array() && (v.size() == 2 || v.size() == 4)) {
        // The zeros are the tangents of the short form: [0.5, 2] becomes time 0.5, value 2 and
        // both tangents 0.
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                c.Error(f, "expected numbers in a key");
                return false;
            }
            values[i] = v[i].get<float>();
        }
        key = Keyframe{values[0], values[1], values[2], values[3]};
        return true;
    }
    if (v.is_object()) {
        // Tangents left out of an object keep the values a new Keyframe starts with, not the zeros
        // of the list form above.
        Keyframe read;
        if (!ReadNumber(v, "time", read.time, true, c, f) ||
            !ReadNumber(v, "value", read.value, true, c, f) ||
            !ReadNumber(v, "inTangent", read.inTangent, false, c, f) ||
            !ReadNumber(v, "outTangent", read.outTangent, false, c, f)) {
            return false;
        }
        key = read;
        return true;
    }
    c.Error(f, "expected a key: [time, value], [time, value, in, out] or an object");
    return false;
}

}  // namespace math_codec_detail

template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& v, Color& out, ReadContext& c, const std::string& f) {
        if (v.is_string()) {
            const auto parsed = Color::FromHex(v.get<std::string>());
            if (!parsed) {
                c.Error(f, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
                return false;
            }
            out = *parsed;
            return true;
        }
        // Three numbers are handled apart from four because the alpha has to be supplied here: [1,
        // 0.5, 0] becomes (1, 0.5, 0, 1).
        if (v.is_array() && v.size() == 3) {
            Vector3 rgb{0.0f};
            // Passing the address of x with a count relies on the vector's components lying next
            // to each other in memory.
            if (!codec_detail::ReadFloats(v, &rgb.x, 3, c, f)) {
                return false;
            }
            out = Color(rgb.x, rgb.y, rgb.z, 1.0f);
            return true;
        }
        if (v.is_object()) {
            Color read;
            // Set before reading, since ReadNumber leaves a missing optional "a" alone; without
            // this the alpha would be whatever a new Color holds.
            read.a = 1.0f;
            if (!math_codec_detail::ReadNumber(v, "r", read.r, true, c, f) ||
                !math_codec_detail::ReadNumber(v, "g", read.g, true, c, f) ||
                !math_codec_detail::ReadNumber(v, "b", read.b, true, c, f) ||
                !math_codec_detail::ReadNumber(v, "a", read.a, false, c, f)) {
                return false;
            }
            out = read;
            return true;
        }
        Vector4 rgba{0.0f};
        // Whatever is not a string, a list of three or an object ends up here, so null, a bare
        // number or a list of two gets the message that names the accepted shapes.
        if (!v.is_array() || v.size() != 4) {
            c.Error(f, "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
            return false;
        }
        if (!codec_detail::ReadFloats(v, &rgba.x, 4, c, f)) {
            return false;
        }
        out = Color(rgba);
        return true;
    }
    static nlohmann::json Write(const Color& v, WriteContext&) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const nlohmann::json& v, AnimationCurve& out, ReadContext& c,
                     const std::string& f) {
        if (v.is_number()) {
            const float value = v.get<float>();
            // The constant curve is laid over times 0 to 1; a value of 3 becomes Constant(0, 1,
            // 3).
            out = AnimationCurve::Constant(0.0f, 1.0f, value);
            return true;
        }
        // Points at the list in either form, so the bare list and the "keys" object share the loop
        // below without copying the JSON.
        const nlohmann::json* keys = &v;
        if (v.is_object()) {
            auto it = v.find("keys");
            if (it == v.end()) {
                c.Error(f, "expected 'keys' in a curve");
                return false;
            }
            keys = &*it;
        }
        if (!keys->is_array()) {
            c.Error(f, "expected a curve: a list of keys or {\"keys\": [...]}");
            return false;
        }
        // An empty list passes and gives a curve built from no keys.
        std::vector<Keyframe> read;
        for (size_t i = 0; i < keys->size(); ++i) {
            Keyframe key;
            // The index goes into the field name, so a bad third key of "fade" is reported at
            // "fade.keys[2]", for a bare list as well.
            if (!math_codec_detail::ReadKey((*keys)[i], key, c,
                                            f + ".keys[" + std::to_string(i) + "]")) {
                return false;
            }
            read.push_back(key);
        }
        out = AnimationCurve(std::move(read));
        return true;
    }
    static nlohmann::json Write(const AnimationCurve& v, WriteContext&) {
        nlohmann::json keys = nlohmann::json::array();
        for (const Keyframe& k : v.Keys()) {
            // Both tangents are written out for each key, so reading the result does not depend on
            // the defaults for missing ones.
            keys.push_back({{"time", k.time},
                            {"value", k.value},
                            {"inTangent", k.inTangent},
                            {"outTangent", k.outTangent}});
        }
        return {{"keys", keys}};
    }
};

template <>
struct FieldCodec<Gradient> {
    static bool Read(const nlohmann::json& v, Gradient& out, ReadContext& c, const std::string& f) {
        if (!v.is_object()) {
            c.Error(f, "expected a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}");
            return false;
        }
        // Both lists are optional: one that is absent stays empty here and reaches SetKeys that
        // way.
        std::vector<GradientColorKey> colorKeys;
        std::vector<GradientAlphaKey> alphaKeys;
        if (auto it = v.find("colorKeys"); it != v.end()) {
            if (!it->is_array()) {
                c.Error(f, "expected a list for 'colorKeys'");
                return false;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const nlohmann::json& node = (*it)[i];
                const std::string where = f + ".colorKeys[" + std::to_string(i) + "]";
                GradientColorKey key;
                // The presence of "color" is checked first because operator[] on a const JSON
                // object requires the key to exist.
                if (!node.is_object() || !node.contains("color")) {
                    c.Error(where, "expected {\"color\": ..., \"time\": t}");
                    return false;
                }
                // The colour may take any form the colour codec accepts, such as "#FF0000" or [1,
                // 0, 0]; its errors carry the key's index through where.
                if (!FieldCodec<Color>::Read(node["color"], key.color, c, where) ||
                    !math_codec_detail::ReadNumber(node, "time", key.time, true, c, where)) {
                    return false;
                }
                colorKeys.push_back(key);
            }
        }
        if (auto it = v.find("alphaKeys"); it != v.end()) {
            if (!it->is_array()) {
                c.Error(f, "expected a list for 'alphaKeys'");
                return false;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const nlohmann::json& node = (*it)[i];
                const std::string where = f + ".alphaKeys[" + std::to_string(i) + "]";
                GradientAlphaKey key;
                // No check for "alpha" is needed here, as ReadNumber looks it up itself and
                // reports it when missing.
                if (!node.is_object()) {
                    c.Error(where, "expected {\"alpha\": a, \"time\": t}");
                    return false;
                }
                if (!math_codec_detail::ReadNumber(node, "alpha", key.alpha, true, c, where) ||
                    !math_codec_detail::ReadNumber(node, "time", key.time, true, c, where)) {
                    return false;
                }
                alphaKeys.push_back(key);
            }
        }
        // Both lists are handed over together and only after every key has passed, so an error in
        // the last alpha key leaves the old colour keys in place too.
        out.SetKeys(std::move(colorKeys), std::move(alphaKeys));
        return true;
    }
    static nlohmann::json Write(const Gradient& v, WriteContext& c) {
        nlohmann::json colorKeys = nlohmann::json::array();
        for (const GradientColorKey& k : v.ColorKeys()) {
            // The colour is rebuilt from red, green and blue, so an alpha stored in a colour key
            // is not carried over; the alpha keys are written separately below.
            colorKeys.push_back(
                {{"color", FieldCodec<Color>::Write(Color(k.color.r, k.color.g, k.color.b), c)},
                 {"time", k.time}});
        }
        nlohmann::json alphaKeys = nlohmann::json::array();
        for (const GradientAlphaKey& k : v.AlphaKeys()) {
            alphaKeys.push_back({{"alpha", k.alpha}, {"time", k.time}});
        }
        return {{"colorKeys", colorKeys}, {"alphaKeys", alphaKeys}};
    }
};

}  // namespace platform
