#pragma once
// One description per data type: the fields a component, a settings asset or a saved record
// has in data files, by name, with a member pointer each. Templates, settings assets, cloning
// and the JSON utility all read and write through it. A .cpp that defines a Describe includes
// this header, which brings the codecs of the common field types; FieldList.h has the list alone.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Codecs.h"
#include "platform/assets/FieldList.h"

namespace platform {

// Nested plain structs with a Describe are JSON objects.
template <Describable V>
struct FieldCodec<V> {
    static bool Read(const nlohmann::json& value, V& out, ReadContext& context,
                     const std::string& field) {
        if (!value.is_object()) {
            context.Error(field, "expected an object");
            return false;
        }
        const std::string saved = context.fieldPrefix;
        context.fieldPrefix += field + ".";
        const bool ok = ReadFields(FieldsOf<V>(), &out, value, context);
        context.fieldPrefix = saved;
        return ok;
    }
    static nlohmann::json Write(const V& value, WriteContext& context) {
        return WriteFields(FieldsOf<V>(), &value, context);
    }
};

}  // namespace platform
