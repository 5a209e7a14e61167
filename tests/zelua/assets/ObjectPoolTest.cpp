/*
 * Checks that the pool works as a queue, numbers the objects it creates, and can be emptied
 * together with other pools by ResetPools.
 */
#include <gtest/gtest.h>

#include "zelua/assets/ObjectPool.h"

namespace {

using AssetBundles::ObjectPool;

struct Item {
    int number = 0;
};

TEST(ObjectPoolTest, HandsOutTheOldestReturnedObjectsBeforeMakingNumberedNewOnes) {
    ObjectPool<Item> pool{[](Item& item, int number) { item.number = number; }};
    auto a = pool.Get();
    auto b = pool.Get();
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(b->number, 2);
    // b goes back before a, so b must come out first. Both keep their numbers, and the next new
    // object continues with 3.
    pool.Recycle(b);
    pool.Recycle(a);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(pool.Get()->number, 3);
}

TEST(ObjectPoolTest, ResetPoolsEmptiesEveryLivePoolAndRestartsItsNumbering) {
    int resets = 0;
    ObjectPool<Item> numbered{[](Item& item, int number) { item.number = number; }, [&] { ++resets; }};
    ObjectPool<Item> plain;
    auto first = numbered.Get();
    numbered.Get();
    numbered.Recycle(first);
    plain.Recycle(plain.Get());
    {
        // A pool gone before the reset is no longer reached by it.
        ObjectPool<Item> gone;
        // The pool has an object in it when it is destroyed, so the reset below would touch dead
        // memory if the pool were still registered.
        gone.Recycle(gone.Get());
    }
    AssetBundles::ResetPools();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(numbered.Count(), 0u);
    EXPECT_EQ(plain.Count(), 0u);
    auto fresh = numbered.Get();
    // first is still held here, so its address cannot have been reused and the comparison is
    // meaningful.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->number, 1);
}

}  // namespace
