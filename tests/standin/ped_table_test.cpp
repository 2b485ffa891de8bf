// The world's peds by handle, in a flat index beside their ordered map,
// against the map they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "standin/ped_table.h"

namespace {

// Every handle the changes touched, and a few never used, found as the
// ordered map finds them; the table walks in the map's order.
void expectSame(const standin::PedTable& table, const std::map<std::int32_t, int>& expected) {
    ASSERT_EQ(table.size(), expected.size());
    for (std::int32_t handle = -8; handle < 600; ++handle) {
        const standin::PedState* ped = table.get(handle);
        const auto it = expected.find(handle);
        ASSERT_EQ(ped != nullptr, it != expected.end()) << "handle " << handle;
        if (ped != nullptr) {
            EXPECT_EQ(ped->mount, it->second) << "handle " << handle;
        }
    }
    std::vector<std::int32_t> order;
    for (const auto& [handle, ped] : table)
        order.push_back(handle);
    std::vector<std::int32_t> expectedOrder;
    for (const auto& [handle, mount] : expected)
        expectedOrder.push_back(handle);
    EXPECT_EQ(order, expectedOrder);
    std::vector<std::int32_t> visited;
    table.forEachUnordered(
        [&visited](std::int32_t handle, const standin::PedState&) { visited.push_back(handle); });
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, expectedOrder);
}

TEST(PedTableTest, FindsWhatItsMapHoldsThroughGrowthErasesCopiesAndMoves) {
    std::mt19937 random(19);
    standin::PedTable table;
    std::map<std::int32_t, int> expected; // handle -> the ped's mount, as a mark
    for (int step = 0; step < 3000; ++step) {
        const std::int32_t handle = static_cast<std::int32_t>(random() % 590);
        switch (random() % 4) {
        case 0:
            table.erase(handle);
            expected.erase(handle);
            break;
        case 1:
            if (auto it = table.find(handle); it != table.end()) {
                table.erase(it);
                expected.erase(handle);
            }
            break;
        default:
            table[handle].mount = step;
            expected[handle] = step;
        }
        if (step % 500 == 499)
            expectSame(table, expected);
    }
    standin::PedTable copy = table;
    table.clear();
    expectSame(table, {});
    expectSame(copy, expected);
    standin::PedTable moved = std::move(copy);
    moved[599].mount = -1;
    expected[599] = -1;
    expectSame(moved, expected);
}

// A moved table keeps its peds where they were (its index points at them),
// and the table moved from is left empty.
TEST(PedTableTest, AMoveKeepsThePedsWhereTheyWere) {
    standin::PedTable table;
    table[1].mount = 1;
    const standin::PedState* kept = table.get(1);
    standin::PedTable moved = std::move(table);
    EXPECT_EQ(moved.get(1), kept);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.get(1), nullptr);
    standin::PedTable other;
    other = std::move(moved);
    EXPECT_EQ(other.get(1), kept);
    EXPECT_EQ(moved.get(1), nullptr);
}

} // namespace
