#pragma once
// std::bit_cast, which the web's libc++ lacks: there the same copy of the bits is made by hand,
// so the rest of the code has one spelling.
#include <bit>
#include <cstring>
#include <type_traits>

namespace platform {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace platform
