// The handle table behind engine objects, routines, voices, meshes and bodies:
// stale and forged handles read as null, slots are reused, values go cleanly.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/SlotTable.h"

namespace nw::test {
namespace {

// A user's own handle type, defaulting to index 0 (like the renderer's meshes).
struct ZeroHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

TEST(SlotTable, StaleHandleAfterReuseReadsNull) {
    SlotTable<std::string> table;
    const SlotHandle a = table.Insert("a");
    ASSERT_TRUE(a);
    ASSERT_TRUE(table.Remove(a));
    const SlotHandle b = table.Insert("b");
    ASSERT_EQ(b.index, a.index);  // the slot came back from the free list
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_FALSE(table.Remove(a));  // a stale remove leaves the new value alone
    ASSERT_NE(table.Get(b), nullptr);
    EXPECT_EQ(*table.Get(b), "b");
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.SlotCount(), 1u);
}

TEST(SlotTable, NullAndOutOfRangeHandlesReadNull) {
    SlotTable<int> table;
    const SlotHandle live = table.Insert(7);
    const SlotHandle removed = table.Insert(8);
    table.Remove(removed);
    const SlotHandle freeSlotsNextGeneration{removed.index, removed.generation + 1};
    const struct {
        const char* what;
        SlotHandle handle;
    } cases[] = {
        {"default", SlotHandle{}},
        {"generation 0 on a live slot", SlotHandle{live.index, 0}},
        {"past the end", SlotHandle{table.SlotCount(), 1}},
        {"largest index", SlotHandle{~0u, 1}},
        {"wrong generation", SlotHandle{live.index, live.generation + 1}},
        {"removed", removed},
        {"a free slot's next generation", freeSlotsNextGeneration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table.Get(c.handle), nullptr);
        EXPECT_FALSE(table.Contains(c.handle));
        EXPECT_FALSE(table.Remove(c.handle));
    }
    EXPECT_EQ(*table.Get(live), 7);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_FALSE(table.HandleAt(removed.index));
    EXPECT_FALSE(table.HandleAt(99));
    EXPECT_EQ(table.At(removed.index), nullptr);
    EXPECT_EQ(table.At(99), nullptr);

    // A handle type whose default names slot 0 is still null there.
    SlotTable<int, ZeroHandle> zero;
    const ZeroHandle first = zero.Insert(1);
    ASSERT_EQ(first.index, 0u);
    EXPECT_EQ(zero.Get(ZeroHandle{}), nullptr);
    EXPECT_EQ(*zero.Get(first), 1);
}

// Random inserts and removes against a plain map: the table agrees on every
// value, reuses slots rather than growing, and never revives a removed handle.
TEST(SlotTable, ManyInsertRemoveCyclesMatchAModel) {
    SlotTable<int> table;
    std::map<std::uint32_t, std::pair<SlotHandle, int>> model;  // by index
    std::vector<SlotHandle> dead;
    std::mt19937 rng(1234);
    std::size_t mostLive = 0;
    for (int step = 0; step < 20000; ++step) {
        const bool insert = model.empty() || (rng() % 100) < (model.size() < 64 ? 60u : 40u);
        if (insert) {
            const int value = step;
            const SlotHandle h = table.Insert(value);
            ASSERT_TRUE(h);
            ASSERT_FALSE(model.count(h.index)) << "a live slot was handed out again";
            model[h.index] = {h, value};
        } else {
            auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
            ASSERT_TRUE(table.Remove(it->second.first));
            dead.push_back(it->second.first);
            model.erase(it);
        }
        mostLive = std::max(mostLive, model.size());
        ASSERT_EQ(table.Size(), model.size());
    }
    EXPECT_EQ(table.SlotCount(), mostLive);  // every slot past the peak came from the free list
    for (const auto& [index, entry] : model) {
        ASSERT_NE(table.Get(entry.first), nullptr);
        EXPECT_EQ(*table.Get(entry.first), entry.second);
        EXPECT_EQ(table.HandleAt(index), entry.first);
    }
    for (const SlotHandle h : dead) ASSERT_EQ(table.Get(h), nullptr);
    std::vector<int> seen;
    for (int v : std::as_const(table)) seen.push_back(v);
    std::vector<int> expected;
    for (const auto& [index, entry] : model) expected.push_back(entry.second);
    EXPECT_EQ(seen, expected);  // live values, in slot order
}

TEST(SlotTable, IterationSkipsFreeSlotsAndSurvivesRemoval) {
    SlotTable<int> table;
    std::vector<SlotHandle> handles;
    for (int i = 0; i < 6; ++i) handles.push_back(table.Insert(i));
    table.Remove(handles[0]);
    table.Remove(handles[3]);
    std::vector<int> seen;
    for (std::uint32_t i = 0; i < table.SlotCount(); ++i) {
        if (int* v = table.At(i)) {
            seen.push_back(*v);
            table.Remove(table.HandleAt(i));  // removing the current value mid-walk
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.begin(), table.end());

    for (int i = 0; i < 3; ++i) handles.push_back(table.Insert(10 + i));
    int sum = 0;
    for (int& v : table) {
        sum += v;
        v = 0;
    }
    EXPECT_EQ(sum, 33);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    for (const SlotHandle h : handles) EXPECT_EQ(table.Get(h), nullptr);
}

// A removed value is released at once, and only after its slot is free: its
// destructor may look itself up (and miss) or insert (and grow the table).
TEST(SlotTable, RemovedValueIsReleasedAfterItsSlotIsFree) {
    struct Value;
    using Table = SlotTable<std::unique_ptr<Value>>;
    struct Value {
        Table* table = nullptr;
        SlotHandle self;
        bool* sawItselfGone = nullptr;
        ~Value() {
            if (!table) return;
            *sawItselfGone = !table->Contains(self);
            for (int i = 0; i < 64; ++i) table->Insert(std::make_unique<Value>());
        }
    };
    Table table;
    bool sawItselfGone = false;
    const SlotHandle h = table.Insert(std::make_unique<Value>());
    (*table.Get(h))->table = &table;
    (*table.Get(h))->self = h;
    (*table.Get(h))->sawItselfGone = &sawItselfGone;
    auto resource = std::make_shared<int>(5);
    const SlotHandle holder = table.Insert(nullptr);
    ASSERT_TRUE(table.Remove(h));
    EXPECT_TRUE(sawItselfGone);
    EXPECT_EQ(table.Size(), 65u);
    EXPECT_NE(table.Get(holder), nullptr);

    SlotTable<std::shared_ptr<int>> shared;
    const SlotHandle s = shared.Insert(resource);
    EXPECT_EQ(resource.use_count(), 2);
    shared.Remove(s);
    EXPECT_EQ(resource.use_count(), 1);  // the free slot keeps nothing alive
}

}  // namespace
}  // namespace nw::test
