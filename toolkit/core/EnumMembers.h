#pragma once
// The members of an enumeration, listed once so that generic code (the state machine, logs)
// can walk them and name them. Specialise EnumMembers for each enumeration that needs it:
//
//   namespace Utilities {
//   template <>
//   struct EnumMembers<GameState> {
//       static constexpr std::array<EnumMember<GameState>, 3> members{{
//           {GameState::None, "None"}, {GameState::Loading, "Loading"},
//           {GameState::Playing, "Playing"}}};
//   };
//   }  // namespace Utilities
//
// List the members in declaration order; that order is the order states are created in.
#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Utilities {

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

template <class E>
struct EnumMembers;

template <class E>
concept ListedEnum = std::is_enum_v<E> && requires {
    { EnumMembers<E>::members.begin()->value } -> std::convertible_to<E>;
    { EnumMembers<E>::members.begin()->name } -> std::convertible_to<std::string_view>;
};

template <ListedEnum E>
constexpr bool IsEnumMember(E value) {
    for (const auto& member : EnumMembers<E>::members) {
        if (member.value == value) {
            return true;
        }
    }
    return false;
}

// The member's name; values outside the list read as their number so logs stay useful.
template <ListedEnum E>
std::string EnumName(E value) {
    for (const auto& member : EnumMembers<E>::members) {
        if (member.value == value) {
            return std::string(member.name);
        }
    }
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

}  // namespace Utilities
