// The slots the physics worlds keep their records in: generations make every handle of an
// erased record read as absent, also once its slot is reused, and ordered passes keep the order
// of adding across removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SlotMap.h"
#include "platform/core/SlotOrder.h"

namespace {

using namespace platform;

struct Item {
    explicit Item(std::string n) : name(std::move(n)) {}
    std::string name;
    std::uint64_t mark = 0;
};

TEST(SlotMap, StaleHandlesReadAsAbsentAfterFreeAndReuse) {
    SlotMap<Item> slots;
    const auto a = slots.Emplace("a");
    const auto b = slots.Emplace("b");
    Item* bRecord = slots.Get(b);
    ASSERT_NE(bRecord, nullptr);
    EXPECT_EQ(slots.Get(a)->name, "a");

    EXPECT_TRUE(slots.Erase(a));
    EXPECT_FALSE(slots.Erase(a));
    EXPECT_EQ(slots.Get(a), nullptr);
    EXPECT_FALSE(slots.Contains(a));

    // The freed slot is reused with a new generation: the old handle still names nothing.
    const auto c = slots.Emplace("c");
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(slots.Get(a), nullptr);
    EXPECT_EQ(slots.Get(c)->name, "c");
    EXPECT_EQ(slots.Size(), 2u);

    // Records stay where they are while others come and go.
    for (int i = 0; i < 1000; ++i) {
        slots.Emplace(std::to_string(i));
    }
    EXPECT_EQ(slots.Get(b), bRecord);

    // Handles that never named anything, or name a slot past the end.
    EXPECT_EQ(slots.Get(SlotHandle<Item>{}), nullptr);
    EXPECT_EQ(slots.Get(SlotHandle<Item>{5000, 1}), nullptr);
}

TEST(SlotOrder, PassesKeepTheOrderOfAddingAcrossRemovals) {
    SlotMap<Item> slots;
    SlotOrder<Item, &Item::mark> order;
    std::vector<SlotHandle<Item>> handles;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        handles.push_back(slots.Emplace(name));
        order.Add(handles.back(), *slots.Get(handles.back()));
    }
    const auto names = [&] {
        std::string out;
        order.ForEach(slots, [&out](Item& item) { out += item.name; });
        return out;
    };
    EXPECT_EQ(names(), "abcde");

    // Leaving the list, erasing the record, and adding again (which goes to the end).
    order.Remove(*slots.Get(handles[1]));
    order.Remove(*slots.Get(handles[3]));
    slots.Erase(handles[3]);
    order.Add(handles[0], *slots.Get(handles[0]));
    EXPECT_EQ(names(), "cea");

    // A new record in a reused slot is not mistaken for the old one's entry.
    const auto f = slots.Emplace("f");
    EXPECT_EQ(f.index, handles[3].index);
    EXPECT_EQ(names(), "cea");
    order.Add(f, *slots.Get(f));
    EXPECT_EQ(names(), "ceaf");
    // Once the gaps outnumber the members the list is closed up, order kept.
    order.Remove(*slots.Get(handles[2]));
    order.Remove(*slots.Get(handles[4]));
    EXPECT_EQ(names(), "af");
    order.Add(handles[2], *slots.Get(handles[2]));
    EXPECT_EQ(names(), "afc");
    EXPECT_EQ(names(), "afc");
}

}  // namespace
