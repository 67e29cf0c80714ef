#pragma once
// The boxes of one layer's colliders, filed for queries and trigger pairs in a loose grid over
// x and z: each box small enough for a cell is filed once, in the cell of its centre, so moving
// it within its cell costs nothing and moving it to the next is two list links. A horde's
// capsules and a stream of bullets are all small; the few boxes wider than a cell (floors,
// walls) are kept apart in a plain list. Cells are hashed into a table that grows with the
// count and never shrinks, so a level that has warmed up files, moves and drops boxes
// without touching the heap.
//
// A query visits each box whose bounds meet the query's box exactly once, in no particular
// order; callers that need an order sort what they keep.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class ColliderGrid {
public:
    // Cell edge, metres: about twice the reach of the moving colliders with their margins,
    // so that a query of one collider reads a handful of cells.
    static constexpr float kCellSize = 2.0f;

    // Room for `items` boxes in every list the grid keeps, its table's growth to that count
    // included, so that a grid filled to it later allocates nothing.
    void Reserve(size_t items);
    size_t capacity() const { return _items.capacity(); }
    int Insert(const Bounds& box, void* data);
    void Move(int item, const Bounds& box);
    void Remove(int item);
    const Bounds& box(int item) const { return _items[static_cast<size_t>(item)].box; }
    // A mark on an item (the physics marks its triggers), cleared when the item is removed.
    void SetMarked(int item, bool marked) { _items[static_cast<size_t>(item)].marked = marked; }
    size_t size() const { return _count; }
    // Asks for the item's line ahead of a Move, for a caller walking many scattered items.
    void Prefetch(int item) const { __builtin_prefetch(&_items[static_cast<size_t>(item)], 1); }
    bool empty() const { return _count == 0; }

    void* data(int item) const { return _items[static_cast<size_t>(item)].data; }
    static bool Meets(const Bounds& a, const Bounds& b) {
        return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
               a.min.z <= b.max.z && a.max.z >= b.min.z;
    }

    // Calls visit(data) for every box that meets [box.min, box.max].
    template <class Visit>
    void Query(const Bounds& box, Visit&& visit) const {
        QueryBoxes(box, [&](const Bounds&, void* data) { visit(data); });
    }
    // The same, calling visit(itemBox, data).
    template <class Visit>
    void QueryBoxes(const Bounds& box, Visit&& visit) const;

    // A marked item as ForEachMarkedCell hands it out: a copy of its box and data (and of the
    // cell it is filed in), so that a caller matching a cell's group against what lies near it
    // reads one flat array.
    struct Marked {
        Bounds box;
        void* data;
        int32_t cellX, cellZ;
    };
    // Calls visit(group), a span of Marked, with the marked items a cell at a time: all of one
    // cell, then each marked large item alone. A cell's small items lie close together, so a caller may look
    // for what meets them with one query around the cell's group instead of one each.
    template <class Visit>
    void ForEachMarkedCell(Visit&& visit) const;

    // Calls visit(data) for every box the segment from origin along unit direction d, length
    // `length`, may meet, nearer stretches first; visit returns the length still worth looking
    // along (a hit shortens it), and the walk ends past it. A box may be visited more than once.
    template <class Visit>
    void QueryRay(Vec3 origin, Vec3 d, float length, Visit&& visit) const;

private:
    struct Item {
        Bounds box;
        void* data = nullptr;
        int32_t cellX = 0, cellZ = 0;  // of the box's centre, for a small box (cells stay within 2^30)
        int next = -1, prev = -1;      // in the cell's bucket list, or the free list
        int bucket = -1;               // -1: a large box, at `slot` in _large
        int slot = -1;
        bool marked = false;
    };

    // Cell coordinates are kept within 2^30, so that any float (the widest bounds, NaN) has a
    // cell and a query's range of cells never overflows. Multiplying by the inverse of a cell
    // edge that is a power of two is exact, so a cell is the same as by division. Inline: each
    // query and each move asks for several.
    static int32_t CellOf(float v) {
        constexpr float kMaxCell = 1 << 30;
        const float c = std::floor(v * (1.0f / kCellSize));
        return static_cast<int32_t>(c >= -kMaxCell ? (c <= kMaxCell ? c : kMaxCell) : -kMaxCell);
    }
    int BucketOf(int32_t cx, int32_t cz) const;
    void File(int item);
    void Unfile(int item);
    void Grow();

    std::vector<Item> _items;
    std::vector<int> _heads;  // first item of each bucket, -1 for none; a power of two long
    std::vector<int> _large;
    int _free = -1;
    size_t _count = 0;
    Bounds _extent{};  // holds every box filed since the grid was last empty
    // The boxes filed in cells: how many there are now, and a box that holds every one of them
    // filed since there were none. A query walks cells only within it, so a floor in the large
    // list does not send every query through the cells around it.
    size_t _smallCount = 0;
    Bounds _smallExtent{};
    // ForEachMarkedCell's own, kept so that a warm grid walks its cells without the heap.
    mutable std::vector<int> _sortStarts;
    mutable std::vector<Marked> _sorted;
    mutable std::vector<Marked> _group;  // a group gathered from a bucket that holds several cells
    std::vector<int> _refiled;  // Grow's own
};

template <class Visit>
void ColliderGrid::QueryBoxes(const Bounds& box, Visit&& visit) const {
    for (int i : _large)
        if (const Item& it = _items[static_cast<size_t>(i)]; Meets(it.box, box)) visit(it.box, it.data);
    if (_smallCount == 0 || !(box.min.y <= _smallExtent.max.y && box.max.y >= _smallExtent.min.y)) return;
    // A small box's centre lies within half a cell of its bounds.
    constexpr float kLoose = 0.5f * kCellSize;
    const int64_t x0 = CellOf(std::max(box.min.x, _smallExtent.min.x) - kLoose);
    const int64_t x1 = CellOf(std::min(box.max.x, _smallExtent.max.x) + kLoose);
    const int64_t z0 = CellOf(std::max(box.min.z, _smallExtent.min.z) - kLoose);
    const int64_t z1 = CellOf(std::min(box.max.z, _smallExtent.max.z) + kLoose);
    if (x1 < x0 || z1 < z0) return;
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(_heads.size())) {
        // More cells than buckets: every bucket is read once instead.
        for (const int head : _heads)
            for (int i = head; i >= 0; i = _items[static_cast<size_t>(i)].next)
                if (const Item& it = _items[static_cast<size_t>(i)]; Meets(it.box, box)) visit(it.box, it.data);
        return;
    }
    for (int64_t z = z0; z <= z1; ++z)
        for (int64_t x = x0; x <= x1; ++x)
            for (int i = _heads[static_cast<size_t>(BucketOf(static_cast<int32_t>(x), static_cast<int32_t>(z)))]; i >= 0;) {
                const Item& it = _items[static_cast<size_t>(i)];
                // Other cells share the bucket; each box is taken from its own cell only.
                if (it.cellX == x && it.cellZ == z && Meets(it.box, box)) visit(it.box, it.data);
                i = it.next;
            }
}

template <class Visit>
void ColliderGrid::ForEachMarkedCell(Visit&& visit) const {
    // The marked small items are put in bucket order by two flat passes over the item array (a
    // count, then a placing): a bucket's list links items scattered over the array, and
    // chasing thousands of them one by one waits on each in turn. The placing copies each
    // item's box and data, which the pass reads anyway, so a group is read from the copies.
    const size_t buckets = _heads.size();
    _sortStarts.assign(buckets + 1, 0);
    for (const Item& it : _items)
        if (it.marked && it.bucket >= 0) ++_sortStarts[static_cast<size_t>(it.bucket) + 1];
    for (size_t b = 0; b < buckets; ++b) _sortStarts[b + 1] += _sortStarts[b];
    _sorted.resize(_sortStarts[buckets]);
    for (const Item& it : _items)
        if (it.marked && it.bucket >= 0)
            _sorted[static_cast<size_t>(_sortStarts[static_cast<size_t>(it.bucket)]++)] = {it.box, it.data, it.cellX,
                                                                                           it.cellZ};
    // Now bucket b's items end at _sortStarts[b], where the next bucket's begin.
    size_t begin = 0;
    for (size_t b = 0; b < buckets; ++b) {
        size_t end = static_cast<size_t>(_sortStarts[b]);
        // A bucket mostly holds one cell, whose items go out as they lie. One that holds
        // several sends one cell's items at a time, the rest kept for the next.
        while (begin < end) {
            const int32_t cx = _sorted[begin].cellX, cz = _sorted[begin].cellZ;
            size_t same = begin + 1;
            while (same < end && _sorted[same].cellX == cx && _sorted[same].cellZ == cz) ++same;
            if (same == end) {
                visit(std::span<const Marked>(_sorted.data() + begin, end - begin));
                break;
            }
            _group.assign(_sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                          _sorted.begin() + static_cast<std::ptrdiff_t>(same));
            size_t kept = begin;
            for (size_t k = same; k < end; ++k) {
                const Marked& m = _sorted[k];
                if (m.cellX == cx && m.cellZ == cz) _group.push_back(m);
                else _sorted[kept++] = m;
            }
            end = kept;
            visit(std::span<const Marked>(_group));
        }
        begin = static_cast<size_t>(_sortStarts[b]);
    }
    for (const int i : _large) {
        const Item& it = _items[static_cast<size_t>(i)];
        if (!it.marked) continue;
        const Marked alone{it.box, it.data, it.cellX, it.cellZ};
        visit(std::span<const Marked>(&alone, 1));
    }
}

template <class Visit>
void ColliderGrid::QueryRay(Vec3 origin, Vec3 d, float length, Visit&& visit) const {
    if (_count == 0) return;
    // Clipped to the boxes' extent, then walked one cell's length at a time.
    float t0 = 0, t1 = length;
    const float o[3] = {origin.x, origin.y, origin.z}, dir[3] = {d.x, d.y, d.z};
    const float lo[3] = {_extent.min.x, _extent.min.y, _extent.min.z};
    const float hi[3] = {_extent.max.x, _extent.max.y, _extent.max.z};
    for (int a = 0; a < 3; ++a) {
        if (dir[a] == 0) {
            if (o[a] < lo[a] || o[a] > hi[a]) return;
            continue;
        }
        float ta = (lo[a] - o[a]) / dir[a], tb = (hi[a] - o[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return;
    for (float t = t0; t <= t1;) {
        const float end = std::min(t + kCellSize, t1);
        const Vec3 a = origin + d * t, b = origin + d * end;
        const Bounds piece{{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                           {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
        Query(piece, [&](void* data) { t1 = std::min(t1, visit(data)); });
        if (end >= t1) break;
        t = end;
    }
}

}  // namespace platform
