#pragma once
// Colours in data as [r, g, b, a] (alpha optional) or "#RRGGBB[AA]". The shared math codecs win
// once they exist; until then the UI carries its own.
#if __has_include("platform/assets/MathCodecs.h")
#include "platform/assets/MathCodecs.h"
#else
#include <nlohmann/json.hpp>

#include "platform/assets/Codecs.h"
#include "platform/math/Color.h"

namespace platform {

template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& v, Color& out, ReadContext& c, const std::string& f) {
        if (v.is_string()) {
            if (auto parsed = Color::FromHex(v.get<std::string>())) {
                out = *parsed;
                return true;
            }
            c.Error(f, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
            c.Error(f, "expected a colour [r, g, b, a]");
            return false;
        }
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                c.Error(f, "expected a colour [r, g, b, a]");
                return false;
            }
            channels[i] = v[i].get<float>();
        }
        out = Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    static nlohmann::json Write(const Color& v, WriteContext&) { return {v.r, v.g, v.b, v.a}; }
};

}  // namespace platform
#endif
