#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "AllocationCount.h"
#include "platform/physics/internal/ColliderGrid.h"

using platform::Bounds;
using platform::ColliderGrid;
using platform::Vec3;

namespace {

Bounds Box(Vec3 centre, float half) { return {centre - Vec3{half, half, half}, centre + Vec3{half, half, half}}; }

std::vector<int> Found(const ColliderGrid& g, const Bounds& box) {
    std::vector<int> out;
    g.Query(box, [&](void* data) { out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data))); });
    std::sort(out.begin(), out.end());
    return out;
}

void* Tag(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

}  // namespace

// Boxes moved across cells, on cell edges, wider than a cell, or at the widest float
// coordinates are each found once by any query their bounds meet, and by no other.
TEST(ColliderGrid, AQueryFindsEachBoxItsBoundsMeetOnceWhereverItWasMoved) {
    ColliderGrid g;
    constexpr float kFar = std::numeric_limits<float>::max();
    const int small = g.Insert(Box({0.5f, 0, 0.5f}, 0.3f), Tag(1));
    const int edge = g.Insert(Box({ColliderGrid::kCellSize, 0, 0}, 0.3f), Tag(2));
    const int wide = g.Insert(Box({0, 0, 0}, 10), Tag(3));
    const int far = g.Insert(Box({kFar, 0, -kFar}, 0), Tag(4));
    // Enough boxes that the table grows past its first size with all of these in it.
    for (int i = 0; i < 200; ++i) g.Insert(Box({100.0f + 3.0f * static_cast<float>(i), 0, 100}, 0.2f), Tag(100 + i));

    EXPECT_EQ(Found(g, Box({0.5f, 0, 0.5f}, 0.1f)), (std::vector<int>{1, 3}));
    EXPECT_EQ(Found(g, Box({ColliderGrid::kCellSize - 0.2f, 0, 0}, 0.01f)), (std::vector<int>{2, 3}));
    EXPECT_EQ(Found(g, Box({kFar, 0, -kFar}, 1)), (std::vector<int>{4}));
    EXPECT_EQ(Found(g, Box({-50, 0, -50}, 1)), (std::vector<int>{}));

    g.Move(small, Box({7.9f, 0, -3.1f}, 0.3f));  // several cells over
    g.Move(edge, Box({0, 0, 0}, 0.3f));           // within reach of the wide box still
    EXPECT_EQ(Found(g, Box({0.5f, 0, 0.5f}, 0.1f)), (std::vector<int>{3}));
    EXPECT_EQ(Found(g, Box({8, 0, -3}, 0.1f)), (std::vector<int>{1, 3}));
    EXPECT_EQ(Found(g, Box({0, 0, 0}, 0.1f)), (std::vector<int>{2, 3}));

    g.Move(wide, Box({0, 0, 0}, 0.1f));  // shrinks into a cell of its own
    g.Remove(far);
    EXPECT_EQ(Found(g, Box({8, 0, -3}, 0.1f)), (std::vector<int>{1}));
    EXPECT_EQ(Found(g, Box({0, 0, 0}, 0.05f)), (std::vector<int>{2, 3}));
    EXPECT_EQ(Found(g, Box({kFar, 0, -kFar}, 1)), (std::vector<int>{}));
    // A query wider than the table reads every box once.
    EXPECT_EQ(Found(g, Box({0, 0, 0}, 1e6f)).size(), 203u);
}

// Marked items come out a cell at a time, each once, however many cells share a bucket (a
// crowd packed into neighbouring cells, moved about); unmarked items never, large ones alone.
TEST(ColliderGrid, MarkedItemsComeOutOnceEachGroupedByTheirCell) {
    ColliderGrid g;
    std::vector<int> itemOf, marked;  // item by tag; tags of the marked items
    // Hundreds of cells, one to a few items each: enough that some cells share a bucket.
    for (int i = 0; i < 1000; ++i) {
        const float x = 1.3f * static_cast<float>(i % 40), z = 1.7f * static_cast<float>(i / 40);
        const int item = g.Insert(Box({x, 0, z}, 0.1f), Tag(i));
        itemOf.push_back(item);
        if (i % 3 != 0) {
            g.SetMarked(item, true);
            marked.push_back(i);
        }
        if (i % 7 == 0) g.Move(item, Box({x + 5.3f, 0, z - 2.1f}, 0.1f));
    }
    const int wide = g.Insert(Box({0, 0, 0}, 10), Tag(1000));
    itemOf.push_back(wide);
    g.SetMarked(wide, true);
    marked.push_back(1000);

    std::vector<int> seen;
    g.ForEachMarkedCell([&](std::span<const ColliderGrid::Marked> cell) {
        ASSERT_FALSE(cell.empty());
        const Vec3 c = cell[0].box.center();
        for (const ColliderGrid::Marked& m : cell) {
            const int tag = static_cast<int>(reinterpret_cast<intptr_t>(m.data));
            seen.push_back(tag);
            const Bounds& filed = g.box(itemOf[static_cast<size_t>(tag)]);
            EXPECT_TRUE(m.box.min == filed.min && m.box.max == filed.max) << "the box as filed now, item " << tag;
            if (tag == 1000) {
                EXPECT_EQ(cell.size(), 1u) << "a large item comes alone";
                continue;
            }
            const Vec3 d = m.box.center();
            EXPECT_EQ(std::floor(d.x / ColliderGrid::kCellSize), std::floor(c.x / ColliderGrid::kCellSize));
            EXPECT_EQ(std::floor(d.z / ColliderGrid::kCellSize), std::floor(c.z / ColliderGrid::kCellSize));
        }
    });
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, marked);
}

// The cells are searched only where small boxes have been since there were none; boxes that
// become small, or are filed once the small ones have all left, are found wherever they are.
TEST(ColliderGrid, SmallBoxesFiledBesideALargeOneAreFoundWhereverTheyGo) {
    ColliderGrid g;
    const int floor = g.Insert({{-40, -1, -40}, {40, 0, 40}}, Tag(1));
    const int first = g.Insert(Box({0, 1, 0}, 0.3f), Tag(2));
    EXPECT_EQ(Found(g, Box({0, 1, 0}, 0.1f)), (std::vector<int>{2}));
    g.Remove(first);
    const int later = g.Insert(Box({60, 5, 60}, 0.3f), Tag(3));  // outside the floor and above it
    EXPECT_EQ(Found(g, Box({60, 5, 60}, 0.1f)), (std::vector<int>{3}));
    EXPECT_EQ(Found(g, Box({60, 0, 60}, 0.1f)), (std::vector<int>{})) << "below it";
    EXPECT_EQ(Found(g, Box({0, 0, 0}, 0.1f)), (std::vector<int>{1}));
    g.Move(floor, Box({-70, 0, 10}, 0.5f));  // shrinks into a cell far from the other
    g.Move(later, Box({61, 5, 59}, 0.3f));
    EXPECT_EQ(Found(g, Box({-70, 0, 10}, 0.1f)), (std::vector<int>{1}));
    EXPECT_EQ(Found(g, Box({61, 5, 59}, 0.1f)), (std::vector<int>{3}));
    EXPECT_EQ(Found(g, Box({0, 0, 0}, 0.1f)), (std::vector<int>{}));
}

TEST(ColliderGrid, ARayVisitsTheBoxesAlongItAndStopsPastTheLengthItIsGiven) {
    ColliderGrid g;
    for (int i = 0; i < 10; ++i) g.Insert(Box({5.0f * static_cast<float>(i), 0, 0}, 0.5f), Tag(i));
    g.Insert(Box({20, 0, 6}, 0.5f), Tag(99));  // beside the ray
    std::vector<int> seen;
    g.QueryRay({-1, 0, 0}, {1, 0, 0}, 100, [&](void* data) {
        const int n = static_cast<int>(reinterpret_cast<intptr_t>(data));
        if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
        return n == 3 ? 5.0f * 3 + 0.5f : 100.0f;  // the box at x = 15 is hit
    });
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

// A grid reserved for a count files that many boxes, moves them from cell to cell, walks its
// marked cells and takes boxes out and back in without the heap: a layer that fills up in a
// warm level (more shots in flight than before) allocates nothing.
TEST(ColliderGrid, AGridReservedForACountFillsAndWalksWithoutTheHeap) {
    constexpr int kCount = 3000;  // far past the first table, so that the table grows
    ColliderGrid g;
    g.Reserve(kCount + 1);
    std::vector<int> items;
    items.reserve(kCount);
    testalloc::counting = true;
    testalloc::allocations = 0;
    for (int i = 0; i < kCount; ++i) {
        const Vec3 at{static_cast<float>(i % 60) * 1.7f, 0, static_cast<float>(i / 60) * 1.3f};
        items.push_back(g.Insert(Box(at, 0.2f), Tag(i)));
        g.SetMarked(items.back(), i % 2 == 0);
    }
    g.Insert(Box({0, 0, 0}, 50), Tag(-1));  // one wider than a cell
    size_t walked = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kCount; ++i)
            g.Move(items[static_cast<size_t>(i)],
                   Box({static_cast<float>(i % 60) * 1.7f + 5.0f * static_cast<float>(pass + 1), 0,
                        static_cast<float>(i / 60) * 1.3f},
                       0.2f));
        g.ForEachMarkedCell([&](std::span<const ColliderGrid::Marked> group) { walked += group.size(); });
    }
    for (int i = 0; i < kCount; i += 3) g.Remove(items[static_cast<size_t>(i)]);
    for (int i = 0; i < kCount; i += 3) items[static_cast<size_t>(i)] = g.Insert(Box({-9, 0, -9}, 0.2f), Tag(i));
    testalloc::counting = false;
    EXPECT_EQ(testalloc::allocations, 0);
    EXPECT_EQ(walked, static_cast<size_t>(kCount));  // half marked, walked twice
    EXPECT_EQ(g.size(), static_cast<size_t>(kCount + 1));
}
