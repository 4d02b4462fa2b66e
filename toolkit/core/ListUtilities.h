#pragma once
// Functional helpers over ordered lists. None changes its argument unless its name says so
// (TryShiftQueue, TryAddIfNotExists, TryRemoveIfNotExists). An absent result is the element
// type's default value: an empty pointer, or zero for numbers and vectors.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace Utilities {

class ListUtilities {
  public:
    ListUtilities() = delete;

    template <class T>
    struct DifferenceListPair {
        std::vector<T> TrueList;
        std::vector<T> FalseList;
    };

    // Removes and returns the first element; absent when empty.
    template <class T>
    static T TryShiftQueue(std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        T first = std::move(list.front());
        list.erase(list.begin());
        return first;
    }

    template <class T>
    static T First(const std::vector<T>& list) {
        return list.empty() ? T{} : list.front();
    }
    template <class T>
    static T Last(const std::vector<T>& list) {
        return list.empty() ? T{} : list.back();
    }
    template <class T>
    static bool IsEmpty(const std::vector<T>& list) {
        return list.empty();
    }

    template <class T, class Predicate>
    static bool Some(const std::vector<T>& list, Predicate predicate) {
        return std::any_of(list.begin(), list.end(), predicate);
    }
    template <class T, class Predicate>
    static bool All(const std::vector<T>& list, Predicate predicate) {
        return std::all_of(list.begin(), list.end(), predicate);
    }
    template <class T, class Predicate>
    static bool Every(const std::vector<T>& list, Predicate predicate) {
        return All(list, predicate);
    }

    // action(element) or action(element, index), first to last.
    template <class T, class Action>
    static void EachExec(const std::vector<T>& list, Action action) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if constexpr (std::is_invocable_v<Action&, const T&, int>) {
                action(list[i], static_cast<int>(i));
            } else {
                action(list[i]);
            }
        }
    }
    template <class T, class Action>
    static void EachExecLast(const std::vector<T>& list, Action action) {
        for (std::size_t i = list.size(); i-- > 0;) {
            action(list[i]);
        }
    }

    template <class T, class Predicate>
    static T Find(const std::vector<T>& list, Predicate predicate) {
        const auto found = std::find_if(list.begin(), list.end(), predicate);
        return found == list.end() ? T{} : *found;
    }
    template <class T, class Predicate>
    static int FindIndex(const std::vector<T>& list, Predicate predicate) {
        const auto found = std::find_if(list.begin(), list.end(), predicate);
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }

    template <class T, class Predicate>
    static std::vector<T> Filter(const std::vector<T>& list, Predicate predicate) {
        std::vector<T> kept;
        std::copy_if(list.begin(), list.end(), std::back_inserter(kept), predicate);
        return kept;
    }

    // function(element) or function(element, index).
    template <class T, class Function>
    static auto Map(const std::vector<T>& list, Function function) {
        using S = std::decay_t<decltype(MapOne(function, list.front(), 0))>;
        std::vector<S> mapped;
        mapped.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            mapped.push_back(MapOne(function, list[i], static_cast<int>(i)));
        }
        return mapped;
    }

    // function(element) returns a list; the lists are joined in order.
    template <class T, class Function>
    static auto Flat(const std::vector<T>& list, Function function) {
        using Inner = std::decay_t<std::invoke_result_t<Function&, const T&>>;
        Inner flat;
        for (const T& item : list) {
            Inner part = function(item);
            flat.insert(flat.end(), std::make_move_iterator(part.begin()),
                        std::make_move_iterator(part.end()));
        }
        return flat;
    }

    // accumulator = function(element, accumulator), from the first element.
    template <class T, class U, class Function>
    static U Reduce(const std::vector<T>& list, Function function, U initial) {
        U accumulator = std::move(initial);
        for (const T& item : list) {
            accumulator = function(item, std::move(accumulator));
        }
        return accumulator;
    }

    template <class T, class Function>
    static float Accumulate(const std::vector<T>& list, Function function) {
        float sum = 0.0f;
        for (const T& item : list) {
            sum += function(item);
        }
        return sum;
    }
    // 0 for an empty list, without calling the function.
    template <class T, class Function>
    static float Average(const std::vector<T>& list, Function function) {
        if (list.empty()) {
            return 0.0f;
        }
        return Accumulate(list, function) / static_cast<float>(list.size());
    }
    // The smallest value, the earlier one on ties; 0 for an empty list.
    template <class T, class Function>
    static float Min(const std::vector<T>& list, Function function) {
        if (list.empty()) {
            return 0.0f;
        }
        float smallest = function(list.front());
        for (std::size_t i = 1; i < list.size(); ++i) {
            const float value = function(list[i]);
            if (value < smallest) {
                smallest = value;
            }
        }
        return smallest;
    }

    // The elements not in exclude, in order, duplicates kept.
    template <class T>
    static std::vector<T> Difference(const std::vector<T>& list, const std::vector<T>& exclude) {
        return Filter(list, [&exclude](const T& item) {
            return std::find(exclude.begin(), exclude.end(), item) == exclude.end();
        });
    }
    template <class T, class Predicate>
    static DifferenceListPair<T> DifferenceList(const std::vector<T>& list, Predicate predicate) {
        DifferenceListPair<T> pair;
        for (const T& item : list) {
            (predicate(item) ? pair.TrueList : pair.FalseList).push_back(item);
        }
        return pair;
    }
    // Without the absent (default-valued) entries.
    template <class T>
    static std::vector<T> Trim(const std::vector<T>& list) {
        return Filter(list, [](const T& item) { return !(item == T{}); });
    }

    template <class T>
    static bool TryAddIfNotExists(std::vector<T>& list, const T& item) {
        if (std::find(list.begin(), list.end(), item) != list.end()) {
            return false;
        }
        list.push_back(item);
        return true;
    }
    // Removes the first occurrence; false when there is none.
    template <class T>
    static bool TryRemoveIfNotExists(std::vector<T>& list, const T& item) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end()) {
            return false;
        }
        list.erase(found);
        return true;
    }

    // 0, 1, ..., count - 1; empty for a count of 0 or less.
    static std::vector<int> Range(int count) {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i) {
            indices.push_back(i);
        }
        return indices;
    }
    static std::vector<int> CreateIndicesList(int count) { return Range(count); }

    // A uniformly random element from the shared generator. An empty list has none to give:
    // a warning, and the absent value.
    template <class T>
    static T Sample(const std::vector<T>& list) {
        if (list.empty()) {
            platform::Log::Warning("[ListUtilities.Sample] the list is empty; nothing to pick");
            return T{};
        }
        return list[static_cast<std::size_t>(platform::Random::Range(0, Count(list)))];
    }
    // A uniformly random element among those whose index is not excluded; with none left, a
    // warning and the absent value.
    template <class T>
    static T Sample(const std::vector<T>& list, const std::vector<int>& excludeIndices) {
        const std::vector<int> remaining = Difference(Range(Count(list)), excludeIndices);
        if (remaining.empty()) {
            platform::Log::Warning(
                "[ListUtilities.Sample] every index of the {0} elements is excluded; nothing to "
                "pick",
                Count(list));
            return T{};
        }
        const int pick = remaining[static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<int>(remaining.size())))];
        return list[static_cast<std::size_t>(pick)];
    }

    // A new list in random order: each element gets a random key from a generator of its own,
    // seeded from the clock, and a stable sort orders them by key. It deliberately does not use
    // the shared generator, so a shuffle never shifts the game's seeded sequence.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::mt19937 generator(static_cast<std::uint32_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        std::uniform_int_distribution<std::int32_t> key(0, 2147483646);
        std::vector<std::pair<std::int32_t, T>> keyed;
        keyed.reserve(list.size());
        for (const T& item : list) {
            keyed.emplace_back(key(generator), item);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> shuffled;
        shuffled.reserve(list.size());
        for (auto& [k, item] : keyed) {
            shuffled.push_back(std::move(item));
        }
        return shuffled;
    }

  private:
    template <class T>
    static int Count(const std::vector<T>& list) {
        return static_cast<int>(list.size());
    }
    template <class Function, class T>
    static decltype(auto) MapOne(Function& function, const T& item, int index) {
        if constexpr (std::is_invocable_v<Function&, const T&, int>) {
            return function(item, index);
        } else {
            return function(item);
        }
    }
};

}  // namespace Utilities
