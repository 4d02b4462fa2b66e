#pragma once
// Plain records to and from compact JSON through their described public fields.
#include <string>
#include <vector>

#include "platform/assets/Fields.h"

namespace platform {

class JsonUtility {
  public:
    template <class T>
    static std::string ToJson(const T& value) {
        WriteContext context;
        return WriteFields(FieldsOf<T>(), &value, context).dump();
    }

    // False, with the reason, when the text is not a JSON object or a member has the wrong
    // type; out is then left as it was. Unknown members are passed over. Nothing is logged:
    // the caller decides what a bad record means.
    template <class T>
    static bool FromJson(const std::string& text, T& out, std::string* error = nullptr) {
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            if (error != nullptr) {
                *error = json.is_discarded() ? "not valid JSON" : "not a JSON object";
            }
            return false;
        }
        T parsed = out;
        std::vector<std::string> problems;
        ReadContext context;
        context.file = "<json>";
        context.ignoreUnknownFields = true;
        context.collectErrors = &problems;
        if (!ReadFields(FieldsOf<T>(), &parsed, json, context)) {
            if (error != nullptr) {
                *error = problems.empty() ? std::string("unreadable record") : problems.front();
            }
            return false;
        }
        out = std::move(parsed);
        return true;
    }
};

}  // namespace platform
