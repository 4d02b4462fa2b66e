/*
 * Raises calls bound from designer data: Run passes over those without a live target or method,
 * fills a copy of the arguments from the raised values through ConvertValue, and invokes the
 * method.
 */
#include "platform/assets/CallList.h"

namespace platform {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Text:
            return "a text";
    }
    return "a value";
}

// Int to Float is the one conversion, 3 becoming 3.0f. Any other mismatch returns false and leaves
// out as it was.
bool ConvertValue(const CallValue& value, ArgKind kind, CallValue& out) {
    if (KindOf(value) == kind) {
        out = value;
        return true;
    }
    if (KindOf(value) == ArgKind::Int && kind == ArgKind::Float) {
        out = CallValue(std::in_place_index<2>, static_cast<float>(std::get<std::int32_t>(value)));
        return true;
    }
    return false;
}

const MethodInfo* FindMethod(const std::vector<MethodInfo>& methods, std::string_view name) {
    for (const MethodInfo& info : methods) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

namespace call_detail {

void Run(const std::vector<BoundCall>& calls, const std::vector<CallValue>& raised) {
    // By index: a call may add to the scene or destroy things, but the list itself stays.
    const size_t count = calls.size();
    // Calls appended during the raise wait for the next one; the second test covers a list that
    // has shrunk.
    for (size_t i = 0; i < count && i < calls.size(); ++i) {
        const BoundCall& call = calls[i];
        Component* target = call.target.Get();
        if (target == nullptr || call.method == nullptr) {
            continue;
        }
        // A copy, so raised values do not overwrite the stored arguments.
        std::vector<CallValue> values = call.values;
        for (size_t p = 0; p < values.size(); ++p) {
            const int from = call.eventIndex[p];
            // With -1, or an index past the raised values, the stored argument stands.
            if (from >= 0 && static_cast<size_t>(from) < raised.size()) {
                ConvertValue(raised[static_cast<size_t>(from)], call.method->parameters[p],
                             values[p]);
            }
        }
        call.method->invoke(*target, values);
    }
}

}  // namespace call_detail

}  // namespace platform
