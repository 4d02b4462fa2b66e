#pragma once
// Checks of programmer errors: conditions no correct caller breaks, like dereferencing a dead
// reference. Where checks are on (Debug, RelWithDebInfo and sanitizer builds) a broken one
// names the condition and the place on stderr and aborts at once, before the fault spreads;
// Release builds compile them out, and the condition is not evaluated there.

#if defined(SINKHOLE_ASSERTS) && SINKHOLE_ASSERTS
#define SINKHOLE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)     \
                 : ::platform::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define SINKHOLE_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

namespace platform {

// Whether SINKHOLE_ASSERT checks in this build.
constexpr bool kAssertsEnabled =
#if defined(SINKHOLE_ASSERTS) && SINKHOLE_ASSERTS
    true;
#else
    false;
#endif

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace platform
