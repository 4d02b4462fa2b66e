/*
 * Reads lists of calls from JSON into BoundCall entries and writes them back. For each entry
 * ReadCalls has FindCalled look up the method in the component registry, then ReadArguments match
 * the arguments to its parameters and to the kinds the event passes, and reads the target last. A
 * target given by path is looked up later, by a closure queued in the context's deferred list,
 * which finds its call again through the pending token. WriteCalls produces the same shape, so its
 * output can be read again.
 */
#include "platform/assets/CallListCodec.h"

#include <cstdint>
#include <limits>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefCodec.h"

namespace platform::call_detail {
namespace {

constexpr const char* kCallShape =
    "expected a call {\"target\": {\"ref\": path}, \"method\": \"Type.Method\", \"args\": [...]}";

// A literal of the parameter's kind, or false.
bool ReadLiteral(const nlohmann::json& v, ArgKind kind, CallValue& out) {
    // The literal must already be of the kind: 1 is no Bool and 2.0 is no Int. Only Float is wider
    // and takes whole numbers too. On false, out is unchanged.
    switch (kind) {
        case ArgKind::Bool:
            if (v.is_boolean()) {
                out = CallValue(std::in_place_index<0>, v.get<bool>());
                return true;
            }
            return false;
        case ArgKind::Int:
            // is_number_integer is true for unsigned numbers as well, and the parser stores
            // non-negative literals as unsigned. So -5 is handled here and 5 by the branch below.
            if (v.is_number_integer() && !v.is_number_unsigned()) {
                const auto wide = v.get<std::int64_t>();
                if (wide < std::numeric_limits<std::int32_t>::min() ||
                    wide > std::numeric_limits<std::int32_t>::max()) {
                    return false;
                }
                out = CallValue(std::in_place_index<1>, static_cast<std::int32_t>(wide));
                return true;
            }
            // Compared as unsigned 64-bit, so a huge value cannot wrap to a negative one and pass.
            // 3000000000 is above 2147483647 and is refused.
            if (v.is_number_unsigned() &&
                v.get<std::uint64_t>() <=
                    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                out = CallValue(std::in_place_index<1>,
                                static_cast<std::int32_t>(v.get<std::int64_t>()));
                return true;
            }
            return false;
        case ArgKind::Float:
            if (v.is_number()) {
                out = CallValue(std::in_place_index<2>, v.get<float>());
                return true;
            }
            return false;
        case ArgKind::Text:
            if (v.is_string()) {
                out = CallValue(std::in_place_index<3>, v.get<std::string>());
                return true;
            }
            return false;
    }
    return false;
}

nlohmann::json WriteValue(const CallValue& value) {
    switch (KindOf(value)) {
        case ArgKind::Bool:
            return std::get<bool>(value);
        case ArgKind::Int:
            return std::get<std::int32_t>(value);
        case ArgKind::Float:
            return std::get<float>(value);
        case ArgKind::Text:
            return std::get<std::string>(value);
    }
    return nullptr;
}

// The method named "Type.Method", or an error text.
bool FindCalled(const std::string& name, BoundCall& call, std::string& error) {
    // The last dot splits the name, so "A.B.Go" is method "Go" of type "A.B". Names with nothing
    // before or after that dot, such as ".Go" or "Type.", are refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        error = "expected a method as \"Type.Method\", got '" + name + "'";
        return false;
    }
    // Kept in the call because ReadCalls checks the target against it, the late lookup picks the
    // component by it, and WriteCalls puts it back in front of the method name.
    call.typeName = name.substr(0, dot);
    const std::string methodName = name.substr(dot + 1);
    const ComponentType* type = ComponentRegistry::Instance().Find(call.typeName);
    if (type == nullptr) {
        error = "unknown component type '" + call.typeName + "'";
        return false;
    }
    call.method = type->methods != nullptr ? FindMethod(*type->methods, methodName) : nullptr;
    if (call.method == nullptr) {
        // Lists the methods the type does have, so a misspelt name can be corrected from the
        // message alone.
        std::string known;
        if (type->methods != nullptr) {
            for (const MethodInfo& info : *type->methods) {
                known += (known.empty() ? "" : ", ") + info.name;
            }
        }
        error = "'" + call.typeName + "' has no bindable method '" + methodName + "'" +
                (known.empty() ? "" : " (it has " + known + ")");
        return false;
    }
    return true;
}

bool ReadArguments(const nlohmann::json* args, BoundCall& call,
                   const std::vector<ArgKind>& eventKinds, const std::string& called,
                   std::string& error) {
    // FindCalled must have succeeded first, as the method is used here without a check.
    const MethodInfo& method = *call.method;
    const size_t given = args != nullptr ? args->size() : 0;
    // Tested before the count is used, since size() also gives an answer for objects and plain
    // values. An explicit null is refused too; to pass no arguments, "args" is left out or empty.
    if (args != nullptr && !args->is_array()) {
        error = "'args' must be a list";
        return false;
    }
    if (given < method.Required() || given > method.parameters.size()) {
        const size_t most = method.parameters.size();
        error = called + " takes " +
                (method.Required() == most
                     ? std::to_string(most)
                     : std::to_string(method.Required()) + " to " + std::to_string(most)) +
                " arguments, got " + std::to_string(given);
        return false;
    }
    // Both lists get one slot per parameter, because Run walks them side by side. An index of -1
    // marks an argument that does not come from the raise.
    call.values.assign(method.parameters.size(), CallValue{});
    call.eventIndex.assign(method.parameters.size(), -1);
    call.written = given;
    for (size_t p = 0; p < method.parameters.size(); ++p) {
        const ArgKind kind = method.parameters[p];
        const std::string which = "argument " + std::to_string(p + 1) + " of " + called;
        if (p >= given) {
            // The defaults belong to the last parameters only. With three parameters of which two
            // are required, the third (p = 2) takes defaults[0].
            call.values[p] = method.defaults[p - method.Required()];
            continue;
        }
        const nlohmann::json& arg = (*args)[p];
        if (arg.is_object() && arg.contains("event")) {
            const nlohmann::json& index = arg["event"];
            // Event values count from 0, so an event that passes two values accepts 0 and 1, and
            // one that passes none refuses every index.
            if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
                index.get<std::uint64_t>() >= eventKinds.size()) {
                error = which + " takes an event value, but this event passes " +
                        std::to_string(eventKinds.size()) +
                        (eventKinds.size() == 1 ? " value" : " values");
                return false;
            }
            const auto from = index.get<size_t>();
            const ArgKind passed = eventKinds[from];
            // Allows just what ConvertValue can do. Run ignores that function's result, so a
            // mismatch let through here would call the method with the placeholder and no message.
            if (passed != kind && !(passed == ArgKind::Int && kind == ArgKind::Float)) {
                error = which + " must be " + ArgKindName(kind) + ", but event value " +
                        std::to_string(from) + " is " + ArgKindName(passed);
                return false;
            }
            call.eventIndex[p] = static_cast<int>(from);
            // A placeholder of the right kind until the raise fills it.
            call.values[p] = kind == ArgKind::Bool    ? CallValue(std::in_place_index<0>, false)
                             : kind == ArgKind::Int   ? CallValue(std::in_place_index<1>, 0)
                             : kind == ArgKind::Float ? CallValue(std::in_place_index<2>, 0.0f)
                                                      : CallValue(std::in_place_index<3>, "");
            continue;
        }
        if (!ReadLiteral(arg, kind, call.values[p])) {
            error = which + " must be " + ArgKindName(kind) + ", got " + arg.dump();
            return false;
        }
    }
    return true;
}

// For errors found after reading, when the place is already a finished text. The error count goes
// up in both cases; the message goes to the collecting list if there is one and to the log
// otherwise.
void ReportLate(ReadContext& context, const std::string& where, const std::string& message) {
    ++context.errors;
    if (context.collectErrors != nullptr) {
        context.collectErrors->push_back(where + ": " + message);
        return;
    }
    Log::Error(where + ": " + message);
}

}  // namespace

bool ReadCalls(const nlohmann::json& value, std::vector<BoundCall>& out,
               const std::vector<ArgKind>& eventKinds, ReadContext& context,
               const std::string& field) {
    // Null empties the list and succeeds, while a value of any other wrong shape leaves the old
    // list in place.
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_array()) {
        context.Error(field, "expected a list of calls");
        return false;
    }
    // Built aside and moved into out at the end. The paths run parallel to the calls, one for each
    // call kept.
    std::vector<BoundCall> calls;
    std::vector<std::string> paths;
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& entry = value[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        BoundCall call;
        std::string error;
        std::string path;
        std::string component;
        Object* external = nullptr;
        if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string() ||
            !entry.contains("target")) {
            error = kCallShape;
        } else if (FindCalled(entry["method"].get<std::string>(), call, error) &&
                   ReadArguments(entry.contains("args") ? &entry["args"] : nullptr, call,
                                 eventKinds, entry["method"].get<std::string>(), error)) {
            // The target last, so that its own errors come from the reference reader.
            std::vector<std::string> refErrors;
            // The reference reader's messages go into a list that is thrown away, and the error
            // count is put back. A bad target is then reported once, by the context.Error below,
            // and counts as one error.
            std::vector<std::string>* savedCollect = context.collectErrors;
            const int savedErrors = context.errors;
            context.collectErrors = &refErrors;
            const bool refOk = ref_detail::ReadRefNode(entry["target"], context, at + ".target",
                                                       path, component, external);
            context.collectErrors = savedCollect;
            context.errors = savedErrors;
            if (!refOk) {
                error = "'target' must be a reference {\"ref\": path}";
            } else if (!component.empty() && component != call.typeName) {
                error = "the target names component '" + component + "' but the method is " +
                        call.typeName + "'s";
            } else if (external != nullptr) {
                // The target is an object that already exists, so it is bound at once. Its type
                // name must equal the one in the method's name, as the method was looked up for
                // that type.
                auto* target = dynamic_cast<Component*>(external);
                if (target == nullptr || target->TypeName() != call.typeName) {
                    error = "the copied target is not a " + call.typeName;
                } else {
                    call.target = Ref<Component>(target);
                }
            } else if (context.deferred == nullptr) {
                // A path can only be resolved by a queued closure. Refusing the call here also
                // means that context.deferred is set whenever the loop below reaches a pending
                // call.
                error = "calls are only allowed inside templates";
            }
        }
        if (!error.empty()) {
            // One bad call does not stop the rest: it is dropped, the good ones still end up in
            // out, and the result is false.
            context.Error(at, error);
            ok = false;
            continue;
        }
        if (external == nullptr) {
            // Only the token's identity matters, not the number in it. Calls bound at once have
            // none, which is how the loop below tells them apart.
            call.pending = std::make_shared<int>(0);
        }
        calls.push_back(std::move(call));
        paths.push_back(external == nullptr ? path : std::string());
    }
    // Replaces the former calls and releases the tokens they hold, so closures still queued for
    // them find nothing to fill.
    out = std::move(calls);
    for (size_t i = 0; i < out.size(); ++i) {
        if (!out[i].pending) {
            continue;
        }
        // Held weakly, so the closure does not keep the token alive itself. Once the calls that
        // own it are gone, lock gives null and the closure returns without touching the list.
        std::weak_ptr<int> token = out[i].pending;
        const std::string where = context.Where(field + "[" + std::to_string(i) + "]");
        // Captures the address of out and a reference to the context, so the context must outlive
        // the deferred list's run, and out must stay where it is while its calls are pending.
        context.deferred->push_back([list = &out, token, path = paths[i], where, &context] {
            const std::shared_ptr<int> live = token.lock();
            if (!live) {
                return;
            }
            // Searched by token instead of by a stored index, so the call is found even if its
            // position has changed.
            for (BoundCall& call : *list) {
                if (call.pending != live) {
                    continue;
                }
                // Cleared before the lookup, so the call is settled either way. If no target is
                // found it stays unbound, and Run passes over it.
                call.pending.reset();
                GameObject* object = ref_detail::FindTarget(context, path);
                if (object == nullptr) {
                    ReportLate(context, where, "no object at target path '" + path + "'");
                    return;
                }
                Object* found = ref_detail::PickComponent(
                    *object, call.typeName, [](Component* c) -> Object* { return c; });
                if (found == nullptr) {
                    ReportLate(context, where,
                               "object '" + path + "' has no " + call.typeName + " to call " +
                                   call.typeName + "." + call.method->name + " on");
                    return;
                }
                call.target = Ref<Component>(static_cast<Component*>(found));
                return;
            }
        });
    }
    return ok;
}

nlohmann::json WriteCalls(const std::vector<BoundCall>& calls, WriteContext& context) {
    nlohmann::json list = nlohmann::json::array();
    for (const BoundCall& call : calls) {
        // A call whose target is gone is passed over by every raise, and by a copy too.
        if (call.target.Get() == nullptr || call.method == nullptr) {
            continue;
        }
        nlohmann::json args = nlohmann::json::array();
        // Stops at the arguments the data wrote, so defaults are not fixed into the output. With
        // three parameters, two written and eventIndex {0, -1, -1}, this gives {"event": 0} and
        // the second literal, and the third is left to its default.
        for (size_t p = 0; p < call.written; ++p) {
            if (call.eventIndex[p] >= 0) {
                args.push_back({{"event", call.eventIndex[p]}});
            } else {
                args.push_back(WriteValue(call.values[p]));
            }
        }
        nlohmann::json entry = {{"target", FieldCodec<Ref<Component>>::Write(call.target, context)},
                                {"method", call.typeName + "." + call.method->name}};
        // Without arguments the key is left out, which ReadCalls accepts as none given.
        if (!args.empty()) {
            entry["args"] = std::move(args);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace platform::call_detail
