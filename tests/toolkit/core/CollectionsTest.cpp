/*
 * Pins down the list and array helpers, the ring and stack buffers and the weighted picker, with
 * small literal inputs whose results can be worked out by hand. Much of the attention goes to the
 * edges: empty input, offsets outside the list and draws that nothing covers give a default value
 * (0, an empty string or a zero vector), often with one warning. A LogCapture opened just before
 * such a call counts its warnings. Tests of random picks seed the shared generator where they need
 * the same draws again.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/math/Vector.h"
#include "toolkit/core/ArrayUtilities.h"
#include "toolkit/core/ListUtilities.h"
#include "toolkit/core/ProbabilityPicker.h"
#include "toolkit/core/RingBuffer.h"
#include "toolkit/core/StackBuffer.h"

namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::Random;
using platform::Vector3;
using Utilities::ArrayUtilities;
using Utilities::ListUtilities;
using Ints = std::vector<int>;

TEST(ListUtilities, QueriesAndFolds) {
    const Ints values = {3, 1, 2};
    const auto value = [](int v) { return static_cast<float>(v); };
    EXPECT_EQ(ListUtilities::Min(values, value), 1.0f);
    EXPECT_EQ(ListUtilities::Min(Ints{}, value), 0.0f);
    EXPECT_EQ(ListUtilities::Accumulate(values, value), 6.0f);
    EXPECT_EQ(ListUtilities::Average(values, value), 2.0f);
    // The counter shows that averaging an empty list never calls the value function, so the 0
    // isn't the result of a division by the length.
    int calls = 0;
    EXPECT_EQ(ListUtilities::Average(Ints{}, [&calls](int) { return static_cast<float>(++calls); }),
              0.0f);
    EXPECT_EQ(calls, 0);
    // The callback takes the element first and the accumulator second. From 0 the steps are
    // 0*10+3=3, 3*10+1=31 and 31*10+2=312, so the result also fixes the front-to-back order.
    EXPECT_EQ(ListUtilities::Reduce(
                  values, [](int v, int acc) { return acc * 10 + v; }, 0),
              312);
    // With nothing to fold, the start value comes back unchanged.
    EXPECT_EQ(ListUtilities::Reduce(
                  Ints{}, [](int v, int acc) { return acc + v; }, 7),
              7);

    const auto even = [](int v) { return v % 2 == 0; };
    EXPECT_TRUE(ListUtilities::Some(values, even));
    EXPECT_FALSE(ListUtilities::Some(Ints{}, even));
    EXPECT_FALSE(ListUtilities::All(values, even));
    // Over an empty list Every is true and Some is false, the usual convention for empty sets.
    EXPECT_TRUE(ListUtilities::Every(Ints{}, even));
    // Find gives the element and FindIndex its position; both are 2 here only because the element
    // 2 sits at index 2.
    EXPECT_EQ(ListUtilities::Find(values, even), 2);
    EXPECT_EQ(ListUtilities::FindIndex(values, even), 2);
    EXPECT_EQ(ListUtilities::FindIndex(values, [](int v) { return v > 9; }), -1);
    // The predicate would accept anything, so the zero vector can only come from the list being
    // empty.
    EXPECT_EQ(ListUtilities::Find(std::vector<Vector3>{}, [](const Vector3&) { return true; }),
              Vector3(0.0f));
    EXPECT_EQ(ListUtilities::First(Ints{}), 0);
    EXPECT_EQ(ListUtilities::Last(values), 2);
}

TEST(ListUtilities, NewListsLeaveTheArgumentAlone) {
    const Ints values = {1, 2, 2, 3};
    // Both copies of 2 go, not just the first one.
    EXPECT_EQ(ListUtilities::Difference(values, Ints{2}), (Ints{1, 3}));
    EXPECT_EQ(ListUtilities::Filter(values, [](int v) { return v > 1; }), (Ints{2, 2, 3}));
    EXPECT_EQ(ListUtilities::Map(values, [](int v) { return std::to_string(v); }),
              (std::vector<std::string>{"1", "2", "2", "3"}));
    // A callback with two parameters also gets the index: 1*10+0, 2*10+1, 2*10+2, 3*10+3.
    EXPECT_EQ(ListUtilities::Map(values, [](int v, int i) { return v * 10 + i; }),
              (Ints{10, 21, 22, 33}));
    // The parentheses in Ints(v, v) matter: they make v copies of v, so 1 gives {1} and 3 gives
    // {3, 3, 3}. With braces it would be the two-element list {v, v}.
    EXPECT_EQ(ListUtilities::Flat(Ints{1, 3}, [](int v) { return Ints(v, v); }),
              (Ints{1, 3, 3, 3}));
    const auto split = ListUtilities::DifferenceList(values, [](int v) { return v == 2; });
    EXPECT_EQ(split.TrueList, (Ints{2, 2}));
    EXPECT_EQ(split.FalseList, (Ints{1, 3}));
    EXPECT_EQ(ListUtilities::Range(3), (Ints{0, 1, 2}));
    // A negative count is treated as zero instead of being turned into a huge size.
    EXPECT_EQ(ListUtilities::CreateIndicesList(-2), Ints{});

    auto kept = std::make_shared<int>(1);
    const std::vector<std::shared_ptr<int>> withGaps = {nullptr, kept, nullptr};
    EXPECT_EQ(ListUtilities::Trim(withGaps), (std::vector<std::shared_ptr<int>>{kept}));

    Ints order;
    // Runs from the back to the front, unlike EachExec below.
    ListUtilities::EachExecLast(values, [&order](int v) { order.push_back(v); });
    EXPECT_EQ(order, (Ints{3, 2, 2, 1}));
    Ints indices;
    ListUtilities::EachExec(values, [&indices](int, int i) { indices.push_back(i); });
    EXPECT_EQ(indices, (Ints{0, 1, 2, 3}));
    // None of the calls above may have written to their argument.
    EXPECT_EQ(values, (Ints{1, 2, 2, 3}));
}

TEST(ListUtilities, ChangingOperations) {
    Ints list = {5, 6};
    EXPECT_EQ(ListUtilities::TryShiftQueue(list), 5);
    EXPECT_EQ(list, Ints{6});
    EXPECT_TRUE(ListUtilities::TryAddIfNotExists(list, 7));
    EXPECT_FALSE(ListUtilities::TryAddIfNotExists(list, 7));
    // Removes the value if it is present and returns whether it did, so the second call for 6 is
    // false.
    EXPECT_TRUE(ListUtilities::TryRemoveIfNotExists(list, 6));
    EXPECT_FALSE(ListUtilities::TryRemoveIfNotExists(list, 6));
    EXPECT_EQ(list, Ints{7});
    Ints empty;
    // An empty list gives the default value and stays empty.
    EXPECT_EQ(ListUtilities::TryShiftQueue(empty), 0);
    EXPECT_TRUE(ListUtilities::IsEmpty(empty));
}

TEST(ListUtilities, SamplingDrawsFromTheSharedGeneratorAndSkipsExcludedIndices) {
    const Ints values = {10, 20, 30, 40};
    Random::Seed(3);
    Ints first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(ListUtilities::Sample(values));
    }
    // The same seed must replay the same 20 picks, which holds only if Sample takes its randomness
    // from the shared generator and from nowhere else.
    Random::Seed(3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ListUtilities::Sample(values), first[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 50; ++i) {
        // Exclusions are positions, not values: without 0, 2 and 3 only index 1 is left, which
        // holds 20. Excluding index 1 must in turn never give 20.
        const int picked = ListUtilities::Sample(values, Ints{0, 2, 3});
        EXPECT_EQ(picked, 20);
        const int other = ListUtilities::Sample(values, Ints{1});
        EXPECT_NE(other, 20);
    }
}

TEST(ListUtilities, SamplingNothingWarnsAndGivesTheAbsentValue) {
    struct Case {
        const char* what;
        // Kept as a callable so that the draw happens inside the loop, while that case's log
        // capture is open.
        std::function<int()> sample;
    };
    const Ints values = {1, 2};
    const std::vector<Case> cases = {
        {"empty list", [] { return ListUtilities::Sample(Ints{}); }},
        {"all excluded",
         [&values] {
             return ListUtilities::Sample(values, Ints{0, 1});
         }},
        {"empty list with exclusions", [] { return ListUtilities::Sample(Ints{}, Ints{0}); }},
        {"empty array", [] { return ArrayUtilities::Sample(Ints{}); }},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, so one warning means one from this case.
        LogCapture log;
        EXPECT_EQ(c.sample(), 0) << c.what;
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1) << c.what;
    }
    LogCapture log;
    EXPECT_EQ(ListUtilities::Sample(std::vector<Vector3>{}), Vector3(0.0f));
}

TEST(ListUtilities, ShuffleReturnsANewListOfTheSameElements) {
    const Ints values = ListUtilities::Range(50);
    const Ints shuffled = ListUtilities::Shuffle(values);
    EXPECT_EQ(values, ListUtilities::Range(50));
    // Sorting the shuffled copy must give 0 to 49 again, which shows that nothing was lost or
    // doubled. Whether the order changed is not checked.
    Ints sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, values);
    EXPECT_TRUE(ListUtilities::Shuffle(Ints{}).empty());
}

TEST(ArrayUtilities, AccessorsAndJoins) {
    const std::vector<Vector3> points = {Vector3(1.0f), Vector3(2.0f), Vector3(3.0f)};
    // The second argument counts from the front: offset 2 is the third element, and 3 is already
    // one past the end.
    EXPECT_EQ(ArrayUtilities::First(points, 2), Vector3(3.0f));
    EXPECT_EQ(ArrayUtilities::First(points, 3), Vector3(0.0f));  // the offset is the length
    EXPECT_EQ(ArrayUtilities::First(points, -1), Vector3(0.0f));
    EXPECT_EQ(ArrayUtilities::Last(points), Vector3(3.0f));
    const std::vector<std::string> ab = {"a", "b"};
    EXPECT_EQ(ArrayUtilities::Join(ab, {"c"}), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ArrayUtilities::Join({}, std::vector<std::string>{"c", "d"}),
              (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(ArrayUtilities::Merge(ab, {"c"}), ArrayUtilities::Join(ab, {"c"}));
    EXPECT_EQ(ArrayUtilities::Filter(Ints{1, 2, 3}, [](int v) { return v != 2; }), (Ints{1, 3}));
    for (const char* what : {"first", "last"}) {
        LogCapture log;
        const int got = std::string(what) == "first" ? ArrayUtilities::First(Ints{})
                                                     : ArrayUtilities::Last(Ints{});
        EXPECT_EQ(got, 0) << what;
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1) << what;
    }
}

TEST(RingBuffer, CyclesAndTakesInItemsAddedMidRound) {
    std::vector<std::string> items = {"a", "b", "c"};
    // The ring gets a pointer to the list, so the list has to outlive it.
    RingBuffer<std::string> ring(&items);
    EXPECT_EQ(ring.GetItem(), "a");
    EXPECT_EQ(ring.GetItemIterate(), "b");
    // At this point "a" and "b" have been handed out. The new item joins the round in progress, so
    // the next five are c, d, a, b, c.
    ring.AddItem("d");
    EXPECT_EQ(items.size(), 4u);  // the buffer works on the given list
    std::vector<std::string> next;
    for (int i = 0; i < 5; ++i) {
        next.push_back(ring.GetItem());
    }
    EXPECT_EQ(next, (std::vector<std::string>{"c", "d", "a", "b", "c"}));
    std::vector<std::string> batched;
    // Batch starts at the front of the list whatever the ring's position: the last item handed out
    // was "c", yet the visits begin with "a" at index 0.
    ring.Batch(
        [&batched](const std::string& s, int i) { batched.push_back(s + std::to_string(i)); });
    EXPECT_EQ(batched, (std::vector<std::string>{"a0", "b1", "c2", "d3"}));

    // A ring built without a list can still take items. Until it has one it warns and gives 0;
    // with a single item it gives that item again and again.
    RingBuffer<int> empty;
    LogCapture log;
    EXPECT_EQ(empty.GetItem(), 0);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    empty.AddItem(9);
    EXPECT_EQ(empty.GetItem(), 9);
    EXPECT_EQ(empty.GetItem(), 9);
}

TEST(StackBuffer, LastInFirstOut) {
    StackBuffer<int> stack;
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    LogCapture log;
    // Popping an empty stack must not push the count below zero, as the last check shows.
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(ProbabilityPicker, DrawsFallToTheFirstRunningSumAboveThem) {
    using Picker = ProbabilityPicker<std::string>;
    // The running sums are 30 and 100, and a draw takes the first entry whose sum is strictly
    // above it. 29.99 is below 30 and gives "rare"; 30 is not, so it moves on to "common".
    std::vector<Picker::ProbabilityPair> pairs = {{"rare", 30.0f}, {"common", 70.0f}};
    Picker picker(&pairs);
    struct Case {
        float draw;
        const char* picked;
        int warnings;
    };
    const Case cases[] = {
        {0.0f, "rare", 0},     {29.99f, "rare", 0}, {30.0f, "common", 0},
        {99.99f, "common", 0}, {100.0f, "", 1},  // 100 < 100 fails
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(picker.Pick(c.draw), c.picked) << c.draw;
        EXPECT_EQ(log.Count("[ProbabilityPicker] invalid probabilites"), c.warnings) << c.draw;
    }
    // The picker reads the given list as it is now.
    pairs[0].Percentage = 0.0f;
    // The sums are now 0 and 70: 10 < 0 fails and 10 < 70 holds.
    EXPECT_EQ(picker.Pick(10.0f), "common");

    Random::Seed(11);
    int rare = 0;
    pairs[0].Percentage = 30.0f;
    for (int i = 0; i < 2000; ++i) {
        rare += picker.Sample() == "rare" ? 1 : 0;
    }
    // 30 % of 2000 draws is 600. The standard deviation is about 20, so 80 leaves nearly four of
    // them, and the fixed seed makes the count repeatable.
    EXPECT_NEAR(rare, 600, 80);
}

TEST(ProbabilityPicker, NoCoverWarnsAndGivesTheAbsentValue) {
    using Picker = ProbabilityPicker<int>;
    std::vector<Picker::ProbabilityPair> none;
    // Both sums stay at 0, and no draw from 0 upwards is below that. The values 4 and 5 differ
    // from the default 0, so a wrong pick would show.
    std::vector<Picker::ProbabilityPair> zeros = {{4, 0.0f}, {5, 0.0f}};
    for (auto* list : {&none, &zeros}) {
        Picker picker(list);
        LogCapture log;
        EXPECT_EQ(picker.Sample(), 0);
        EXPECT_EQ(log.Count("[ProbabilityPicker] invalid probabilites"), 1);
    }
}

}  // namespace
