#pragma once
// Helpers over fixed-length arrays (held in vectors). Those that lists share go through
// ListUtilities; what differs is the offset accessor and joining two arrays.
#include <vector>

#include "platform/core/Log.h"
#include "toolkit/core/ListUtilities.h"

namespace Utilities {

class ArrayUtilities {
  public:
    ArrayUtilities() = delete;

    template <class T>
    static std::vector<T> ToList(const std::vector<T>& array) {
        return array;
    }

    // Element 0. An empty array has none: a warning and the absent value.
    template <class T>
    static T First(const std::vector<T>& array) {
        if (array.empty()) {
            platform::Log::Warning("[ArrayUtilities.First] the array is empty");
            return T{};
        }
        return array.front();
    }
    // Element `offset`; absent when the offset is not inside the array.
    template <class T>
    static T First(const std::vector<T>& array, int offset) {
        if (offset < 0 || offset >= static_cast<int>(array.size())) {
            return T{};
        }
        return array[static_cast<std::size_t>(offset)];
    }
    template <class T>
    static T Last(const std::vector<T>& array) {
        if (array.empty()) {
            platform::Log::Warning("[ArrayUtilities.Last] the array is empty");
            return T{};
        }
        return array.back();
    }

    template <class T, class Action>
    static void EachExec(const std::vector<T>& array, Action action) {
        ListUtilities::EachExec(array, action);
    }
    template <class T>
    static T Sample(const std::vector<T>& array) {
        return ListUtilities::Sample(array);
    }
    template <class T, class Function>
    static auto Map(const std::vector<T>& array, Function function) {
        return ListUtilities::Map(array, function);
    }
    template <class T, class Predicate>
    static std::vector<T> Filter(const std::vector<T>& array, Predicate predicate) {
        return ListUtilities::Filter(array, predicate);
    }

    // a's elements followed by b's.
    template <class T>
    static std::vector<T> Join(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> joined;
        joined.reserve(a.size() + b.size());
        joined.insert(joined.end(), a.begin(), a.end());
        joined.insert(joined.end(), b.begin(), b.end());
        return joined;
    }
    template <class T>
    static std::vector<T> Merge(const std::vector<T>& a, const std::vector<T>& b) {
        return Join(a, b);
    }
};

}  // namespace Utilities
