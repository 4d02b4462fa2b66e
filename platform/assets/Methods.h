#pragma once
// The operations of a component type that designer data may call by name, described once per
// type the way its fields are: `static void DescribeMethods(Methods<T>& m)` lists them with
// `m.Method("Name", &T::Name)` and, for trailing parameters that data may leave out,
// `.Defaults(...)`. Parameters are true/false, 32-bit integers (and enumerations), floats and
// texts; a result is dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/assets/MethodsFwd.h"
#include "platform/core/Assert.h"

namespace platform {

class Component;

// What a parameter takes; the order is the order of CallValue's alternatives.
enum class ArgKind { Bool, Int, Float, Text };
using CallValue = std::variant<bool, std::int32_t, float, std::string>;

const char* ArgKindName(ArgKind kind);
inline ArgKind KindOf(const CallValue& value) {
    return static_cast<ArgKind>(value.index());
}
// The value as a parameter of that kind: an integer passes as a float, nothing else converts.
bool ConvertValue(const CallValue& value, ArgKind kind, CallValue& out);

struct MethodInfo {
    std::string name;
    std::vector<ArgKind> parameters;
    // Values of the last parameters, used when data leaves them out.
    std::vector<CallValue> defaults;
    // Called with one value of the right kind per parameter.
    std::function<void(Component& target, const std::vector<CallValue>& args)> invoke;

    size_t Required() const { return parameters.size() - defaults.size(); }
};

namespace method_detail {

template <class P>
constexpr ArgKind KindOfParameter() {
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<V, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_enum_v<V>) {
        return ArgKind::Int;
    } else if constexpr (std::is_same_v<V, float>) {
        return ArgKind::Float;
    } else {
        static_assert(
            std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>,
            "a bindable parameter is a bool, an int32, an enumeration, a float or a text");
        return ArgKind::Text;
    }
}

template <class P>
decltype(auto) Take(const CallValue& value) {
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_enum_v<V>) {
        return static_cast<V>(std::get<std::int32_t>(value));
    } else if constexpr (std::is_same_v<V, std::string_view>) {
        return std::string_view(std::get<std::string>(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return std::get<bool>(value);
    } else if constexpr (std::is_same_v<V, std::int32_t>) {
        return std::get<std::int32_t>(value);
    } else if constexpr (std::is_same_v<V, float>) {
        return std::get<float>(value);
    } else {
        return static_cast<const std::string&>(std::get<std::string>(value));
    }
}

template <class V>
CallValue ToValue(V value) {
    if constexpr (std::is_same_v<V, bool>) {
        return CallValue(std::in_place_index<0>, value);
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        return CallValue(std::in_place_index<1>, static_cast<std::int32_t>(value));
    } else if constexpr (std::is_floating_point_v<V>) {
        return CallValue(std::in_place_index<2>, static_cast<float>(value));
    } else {
        return CallValue(std::in_place_index<3>, std::string(value));
    }
}

}  // namespace method_detail

template <class T>
class Methods {
  public:
    template <class C, class R, class... P>
    requires std::is_base_of_v<C, T> Methods& Method(std::string name, R (C::*method)(P...)) {
        infos_.push_back(MethodInfo{
            std::move(name),
            {method_detail::KindOfParameter<P>()...},
            {},
            [method](Component& target, const std::vector<CallValue>& args) {
                Call(static_cast<T&>(target), method, args, std::index_sequence_for<P...>{});
            }});
        return *this;
    }

    // Values for the last parameters of the method added last, in parameter order.
    template <class... D>
    Methods& Defaults(D... values) {
        SINKHOLE_ASSERT(!infos_.empty(), "Defaults follows a Method");
        MethodInfo& info = infos_.back();
        SINKHOLE_ASSERT(sizeof...(D) <= info.parameters.size(), "more defaults than parameters");
        info.defaults = {method_detail::ToValue(values)...};
        const size_t first = info.parameters.size() - info.defaults.size();
        for (size_t i = 0; i < info.defaults.size(); ++i) {
            CallValue converted;
            const bool fits = ConvertValue(info.defaults[i], info.parameters[first + i], converted);
            SINKHOLE_ASSERT(fits, "a default of the wrong kind");
            info.defaults[i] = std::move(converted);
        }
        return *this;
    }

    std::vector<MethodInfo> Take() { return std::move(infos_); }

  private:
    template <class C, class R, class... P, size_t... I>
    static void Call(T& target, R (C::*method)(P...), const std::vector<CallValue>& args,
                     std::index_sequence<I...>) {
        (target.*method)(method_detail::Take<P>(args[I])...);
    }

    std::vector<MethodInfo> infos_;
};

template <class T>
concept HasMethods = requires(Methods<T>& m) {
    T::DescribeMethods(m);
};

// The bindable methods of a type, built once; none for a type that describes no methods.
template <class T>
const std::vector<MethodInfo>& MethodsOf() {
    static const std::vector<MethodInfo> infos = [] {
        Methods<T> methods;
        if constexpr (HasMethods<T>) {
            T::DescribeMethods(methods);
        }
        return methods.Take();
    }();
    return infos;
}

const MethodInfo* FindMethod(const std::vector<MethodInfo>& methods, std::string_view name);

}  // namespace platform
