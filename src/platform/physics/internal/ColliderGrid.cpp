/*
 * Keeps boxes in reusable item slots, each linked either into a hashed bucket of its centre's cell
 * or into the list of large boxes. Insert, Move and Remove work through File and Unfile, which
 * keep the links and the small count in step. The extents only widen as boxes are filed or moved,
 * and start afresh when the first box arrives after none.
 */
#include "platform/physics/internal/ColliderGrid.h"

#include <cmath>

namespace platform {

namespace {
constexpr size_t kFirstBuckets = 64;
}  // namespace

// The mask needs a table whose length is a power of two and not zero, so Insert grows an empty
// table before it files anything.
int ColliderGrid::BucketOf(int32_t cx, int32_t cz) const {
    const uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(cx)) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(static_cast<int64_t>(cz)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<int>((h >> 32) & (_heads.size() - 1));
}

void ColliderGrid::Reserve(size_t items) {
    _items.reserve(items);
    _sorted.reserve(items);
    _group.reserve(items);
    _refiled.reserve(items);
    _large.reserve(items);
    // The table doubles while it holds fewer than two buckets a box.
    size_t buckets = std::max(kFirstBuckets, _heads.size());
    while (items * 2 > buckets) buckets *= 2;
    // Only capacity is set aside; Grow still sets the length. For 100 items, 64 buckets double to
    // 128 and then 256, as Grow would reach.
    _heads.reserve(buckets);
    _sortStarts.reserve(buckets + 1);
}

int ColliderGrid::Insert(const Bounds& box, void* data) {
    int item = _free;
    if (item >= 0) {
        _free = _items[static_cast<size_t>(item)].next;
    } else {
        item = static_cast<int>(_items.size());
        _items.emplace_back();
        // The walk of marked cells copies at most every item: its lists grow with the items,
        // here, and not in a later frame that marks more of them than any before.
        if (_sorted.capacity() < _items.capacity()) {
            _sorted.reserve(_items.capacity());
            _group.reserve(_items.capacity());
        }
    }
    Item& it = _items[static_cast<size_t>(item)];
    it.box = box;
    it.data = data;
    it.marked = false;
    if (_count == 0) _extent = box;
    ++_count;
    // Runs before File, since a bucket depends on the table's length. The first box makes 64
    // buckets, and the 33rd (66 > 64) makes 128.
    if (_count * 2 > _heads.size()) Grow();
    File(item);
    return item;
}

void ColliderGrid::Move(int item, const Bounds& box) {
    Item& it = _items[static_cast<size_t>(item)];
    const bool large = box.max.x - box.min.x > kCellSize || box.max.z - box.min.z > kCellSize;
    const Vec3 c = box.center();
    it.box = box;
    // With cells 2 wide, a centre going from x 2.5 to 3.9 stays in cell 1 and keeps its links, but
    // the box may still reach past the old extents.
    if (!large && it.bucket >= 0 && CellOf(c.x) == it.cellX && CellOf(c.z) == it.cellZ) {
        _extent = _extent.Including(box);
        _smallExtent = _smallExtent.Including(box);
        return;
    }
    Unfile(item);
    File(item);
}

void ColliderGrid::Remove(int item) {
    // Must come first, because the free list reuses the next link.
    Unfile(item);
    Item& it = _items[static_cast<size_t>(item)];
    it.data = nullptr;
    // ForEachMarkedCell scans freed slots too, and a freed slot keeps its old bucket, so the
    // cleared mark is what leaves it out.
    it.marked = false;
    it.next = _free;
    _free = item;
    --_count;
}

void ColliderGrid::File(int item) {
    Item& it = _items[static_cast<size_t>(item)];
    _extent = _extent.Including(it.box);
    // Height doesn't count, and a box exactly one cell wide is still small.
    if (it.box.max.x - it.box.min.x > kCellSize || it.box.max.z - it.box.min.z > kCellSize) {
        it.bucket = -1;
        it.slot = static_cast<int>(_large.size());
        _large.push_back(item);
        return;
    }
    _smallExtent = _smallCount == 0 ? it.box : _smallExtent.Including(it.box);
    ++_smallCount;
    const Vec3 c = it.box.center();
    it.cellX = CellOf(c.x);
    it.cellZ = CellOf(c.z);
    it.bucket = BucketOf(it.cellX, it.cellZ);
    it.prev = -1;
    it.next = _heads[static_cast<size_t>(it.bucket)];
    if (it.next >= 0) _items[static_cast<size_t>(it.next)].prev = item;
    _heads[static_cast<size_t>(it.bucket)] = item;
}

void ColliderGrid::Unfile(int item) {
    Item& it = _items[static_cast<size_t>(item)];
    if (it.bucket < 0) {
        // The last entry fills the gap: taking item 4 from {4, 7, 9} leaves {9, 7}, with item 9
        // now at slot 0.
        const int last = _large.back();
        _large[static_cast<size_t>(it.slot)] = last;
        _items[static_cast<size_t>(last)].slot = it.slot;
        _large.pop_back();
        return;
    }
    --_smallCount;
    if (it.prev >= 0) _items[static_cast<size_t>(it.prev)].next = it.next;
    else _heads[static_cast<size_t>(it.bucket)] = it.next;
    if (it.next >= 0) _items[static_cast<size_t>(it.next)].prev = it.prev;
    it.next = it.prev = -1;
}

void ColliderGrid::Grow() {
    const size_t buckets = std::max(kFirstBuckets, _heads.size() * 2);
    // Every filed box is filed again into the wider table; the large list stays as it is.
    _refiled.clear();
    // Items are gathered before the heads are wiped, as the old lists can't be reached afterwards.
    for (const int head : _heads)
        for (int i = head; i >= 0; i = _items[static_cast<size_t>(i)].next) _refiled.push_back(i);
    _heads.assign(buckets, -1);
    for (const int i : _refiled) {
        Item& it = _items[static_cast<size_t>(i)];
        it.bucket = BucketOf(it.cellX, it.cellZ);
        it.prev = -1;
        it.next = _heads[static_cast<size_t>(it.bucket)];
        if (it.next >= 0) _items[static_cast<size_t>(it.next)].prev = i;
        _heads[static_cast<size_t>(it.bucket)] = i;
    }
}

}  // namespace platform
