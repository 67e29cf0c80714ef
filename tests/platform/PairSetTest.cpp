#include <gtest/gtest.h>

#include <cstdint>

#include "platform/physics/internal/PairSet.h"

using platform::PairSet;

namespace {

// The trigger search asks the last search's set whether each pair it finds is new: a pair left
// over from an older filling, or one lost when the table grew, would send an entry twice or
// never.
TEST(PairSet, HoldsExactlyTheLastFillingAcrossResetsAndGrowth) {
    PairSet set;
    EXPECT_FALSE(set.Contains(1, 2)) << "a set never filled holds nothing";
    set.Reset(4);
    EXPECT_TRUE(set.Insert(1, 2));
    EXPECT_FALSE(set.Insert(1, 2)) << "the same pair twice";
    EXPECT_TRUE(set.Insert(2, 1)) << "the order of the serials counts";
    // Far more than Reset made room for: the table grows and keeps what it held.
    for (uint64_t i = 10; i < 1010; ++i) ASSERT_TRUE(set.Insert(i, i + 7));
    EXPECT_EQ(set.size(), 1002u);
    EXPECT_TRUE(set.Contains(1, 2));
    EXPECT_TRUE(set.Contains(2, 1));
    for (uint64_t i = 10; i < 1010; ++i) ASSERT_TRUE(set.Contains(i, i + 7)) << i;
    EXPECT_FALSE(set.Contains(10, 18));

    set.Reset(8);  // room enough already: emptied in place
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.Contains(1, 2));
    EXPECT_FALSE(set.Contains(500, 507));
    EXPECT_TRUE(set.Insert(500, 507));
    EXPECT_TRUE(set.Contains(500, 507));
    EXPECT_FALSE(set.Contains(501, 508));

    // Room made between searches keeps the filling it finds, and only that one.
    set.Reset(4);
    EXPECT_TRUE(set.Insert(3, 4));
    set.Reserve(5000);
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.Contains(3, 4));
    EXPECT_FALSE(set.Contains(500, 507)) << "a pair of the filling before";
    EXPECT_FALSE(set.Insert(3, 4));
    EXPECT_TRUE(set.Insert(4, 3));
}

}  // namespace
