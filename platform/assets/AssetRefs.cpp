#include "platform/assets/AssetRefs.h"

#include "platform/assets/Codecs.h"

namespace platform {

std::string TemplateRef::Name() const {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& v, TemplateRef& out, ReadContext& c,
                                   const std::string& f) {
    if (v.is_string()) {
        out.path = v.get<std::string>();
        return true;
    }
    if (v.is_object() && v.contains("template") && v["template"].is_string()) {
        out.path = v["template"].get<std::string>();
        return true;
    }
    c.Error(f, "expected a template path");
    return false;
}

nlohmann::json FieldCodec<TemplateRef>::Write(const TemplateRef& v, WriteContext&) {
    return v.path;
}

}  // namespace platform
