#include "platform/nav/NavCrowd.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>

#include <DetourNavMesh.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/scene/World.h"

namespace platform {

namespace {

constexpr int kQueryNodes = 2048;
// Polygons of the corridor straightened for steering; corners past them don't change the first one.
constexpr int kSteerPolys = 48;
constexpr int kCornerRefreshInterval = 8;  // updates
constexpr float kCornerDestSlack = 0.5f;   // metres the destination may move meanwhile
constexpr float kCornerReached = 0.3f;     // metres
// Polygons and corners straightened for the remaining distance.
constexpr int kPathPolys = 4096;
constexpr int kPathCorners = 512;
// Neighbours within (ri + rj) times this push each other apart by steering.
constexpr float kSeparationReach = 1.6f;
constexpr float kSeparationWeight = 1.2f;
// Longest chain of agents resting on one another back to one that arrived.
constexpr int kMaxRestDepth = 48;
// An agent counts as arrived this close past its stopping distance, metres.
constexpr float kArriveSlack = 0.1f;
// Agents that lost the mesh look for it again every this many updates.
constexpr int kResnapInterval = 15;
const float kSnapNear[3] = {2.0f, 4.0f, 2.0f};
const float kSnapFar[3] = {12.0f, 24.0f, 12.0f};

constexpr Bounds kDefaultBox = World::kDefaultBounds;

inline Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
inline float FlatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// static_cast<int>(v) held within [lo, hi]; v may be huge, infinite or NaN (NaN gives lo).
inline int CellIndex(float v, int lo, int hi) {
    return v > static_cast<float>(lo) ? (v < static_cast<float>(hi) ? static_cast<int>(v) : hi) : lo;
}

}  // namespace

void NavCrowd::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

void NavCrowd::GridAgents::Resize(size_t n) {
    // Room past the last for a search's lanes that run over the end.
    for (std::vector<float>* v : {&x, &y, &z, &radius, &halfHeight}) v->resize(n + kSearchLanes - 1);
    for (std::vector<float>* v : {&destX, &destZ}) v->resize(n);
    id.resize(n);
    restsOn.resize(n);
}

void NavCrowd::GridAgents::Copy(int slot, int agent, const Agent& a) {
    x[slot] = a.pos.x;
    y[slot] = a.pos.y;
    z[slot] = a.pos.z;
    radius[slot] = a.params.radius;
    halfHeight[slot] = 0.5f * a.params.height;
    destX[slot] = a.dest.x;
    destZ[slot] = a.dest.z;
    id[slot] = agent;
    restsOn[slot] = a.restDepth >= 0 && a.restDepth < kMaxRestDepth && a.wantsDestination ? a.restDepth : -1;
}

void NavCrowd::NeighbourTerms::Work() {
    // Each lane by the same operations in the same order as one neighbour alone: the same
    // bits whichever way it is worked out.
#if defined(__SSE2__)
    for (int k = 0; k < kMaxNeighbours; k += 4) {
        const __m128 sq = _mm_loadu_ps(dist + k);
        const __m128 d = _mm_sqrt_ps(sq);
        const __m128 sum = _mm_loadu_ps(sumRadius + k);
        const __m128 reach = _mm_mul_ps(sum, _mm_set1_ps(kSeparationReach));
        const __m128 apart = _mm_cmpgt_ps(d, _mm_set1_ps(1e-4f));
        _mm_storeu_ps(awayX + k, _mm_and_ps(apart, _mm_div_ps(_mm_loadu_ps(dx + k), d)));
        _mm_storeu_ps(awayZ + k, _mm_and_ps(apart, _mm_div_ps(_mm_loadu_ps(dz + k), d)));
        _mm_storeu_ps(falloff + k, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_div_ps(d, reach)));
        const __m128 ox = _mm_loadu_ps(bx + k), oz = _mm_loadu_ps(bz + k);
        const __m128 spot = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oz, oz)));
        const int same = _mm_movemask_ps(_mm_cmplt_ps(spot, sum));
        for (int l = 0; l < 4; ++l) sameSpot[k + l] = static_cast<unsigned char>((same >> l) & 1);
        _mm_storeu_ps(dist + k, d);
    }
#else
    for (int k = 0; k < kMaxNeighbours; ++k) {
        const float d = std::sqrt(dist[k]);
        const float reach = sumRadius[k] * kSeparationReach;
        const bool apart = d > 1e-4f;
        awayX[k] = apart ? dx[k] / d : 0.0f;
        awayZ[k] = apart ? dz[k] / d : 0.0f;
        falloff[k] = 1.0f - d / reach;
        sameSpot[k] = std::sqrt(bx[k] * bx[k] + bz[k] * bz[k]) < sumRadius[k];
        dist[k] = d;
    }
#endif
}

NavCrowd::NavCrowd()
    : _box(&kDefaultBox),
      _path(kPathPolys), _corners(kPathCorners * 3), _cornerFlags(kPathCorners), _cornerRefs(kPathCorners) {
    _filter.setIncludeFlags(0xffff);
    _filter.setExcludeFlags(0);
}

NavCrowd::~NavCrowd() = default;

void NavCrowd::KeepWithin(const Bounds* box) {
    _box = box ? box : &kDefaultBox;
    _snapCached = false;
}

void NavCrowd::SetMesh(const dtNavMesh* mesh) {
    for (Agent& a : _agents) a.field = -1;
    _fields.clear();
    _graph.Clear();
    _query.reset();
    _mesh = nullptr;
    _snapCached = false;
    if (mesh) {
        _query.reset(dtAllocNavMeshQuery());
        if (_query && dtStatusSucceed(_query->init(mesh, kQueryNodes))) {
            _mesh = mesh;
            _graph.Build(*mesh);
        } else {
            _query.reset();
        }
    }
    for (int i = 0; i < static_cast<int>(_agents.size()); ++i) {
        Agent& a = _agents[i];
        if (!a.used) continue;
        if (_mesh) {
            PlaceAt(i, a.pos, false);
        } else {
            a.poly = 0;
            a.polyIndex = -1;
            a.vel = a.moved = Vec3{};
            if (a.wantsDestination) a.dest = a.requested;
        }
    }
}

NavAgentHandle NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
    int i;
    if (!_freeSlots.empty()) {
        i = _freeSlots.back();
        _freeSlots.pop_back();
        _agents[i] = Agent{};
    } else {
        i = static_cast<int>(_agents.size());
        _agents.emplace_back();
        _generations.push_back(1);
        const size_t n = _agents.size();
        _agentCell.resize(n);
        _agentSlot.resize(n);
        _grid.Resize(n);
        _hitKeys.resize(n + kMaxNeighbours);
        _pushRead.resize(n);
    }
    Agent& a = _agents[i];
    a.used = true;
    a.params = params;
    a.pos = a.target = _box->Clamp(position);
    if (_mesh) PlaceAt(i, position, false);
    return NavAgentHandle(static_cast<uint32_t>(i), _generations[i]);
}

NavStatus NavCrowd::Remove(NavAgentHandle agent) {
    Agent* a = Find(agent);
    if (!a) return NavStatus::Failed(NavStatus::InvalidHandle);
    ReleaseField(*a);
    *a = Agent{};
    uint32_t& generation = _generations[agent.index()];
    if (++generation == 0) generation = 1;
    _freeSlots.push_back(static_cast<int>(agent.index()));
    return NavStatus::Succeeded();
}

NavStatus NavCrowd::SetParams(NavAgentHandle agent, const NavAgentParams& params) {
    Agent* a = Find(agent);
    if (!a) return NavStatus::Failed(NavStatus::InvalidHandle);
    a->params = params;
    return NavStatus::Succeeded();
}

bool NavCrowd::Snap(Vec3 asked, dtPolyRef& ref, Vec3& out) const {
    ref = 0;
    if (!_mesh || !Finite(asked)) return false;
    // Keyed by the point within the box, so that a change of box is never served stale.
    const Vec3 p = _box->Clamp(asked);
    if (_snapCached && _snapIn == p) {
        ref = _snapRef;
        out = _snapOut;
        return ref != 0;
    }
    const float c[3] = {p.x, p.y, p.z};
    float nearest[3] = {p.x, p.y, p.z};
    _query->findNearestPoly(c, kSnapNear, &_filter, &ref, nearest);
    if (!ref) _query->findNearestPoly(c, kSnapFar, &_filter, &ref, nearest);
    out = {nearest[0], nearest[1], nearest[2]};
    _snapCached = true;
    _snapIn = p;
    _snapRef = ref;
    _snapOut = out;
    return ref != 0;
}

bool NavCrowd::NearestPoint(Vec3 p, Vec3& onMesh) const {
    dtPolyRef ref;
    return Snap(p, ref, onMesh);
}

int NavCrowd::AcquireField(int goalIndex, Vec3 goalPosition) {
    int spare = -1;
    for (int i = 0; i < static_cast<int>(_fields.size()); ++i) {
        NavFlowField& f = *_fields[i];
        if (f.goal() == goalIndex) {
            ++f.users;
            return i;
        }
        if (f.users == 0 && (spare < 0 || f.lastUsedFrame < _fields[spare]->lastUsedFrame)) spare = i;
    }
    if (spare < 0) {
        spare = static_cast<int>(_fields.size());
        _fields.push_back(std::make_unique<NavFlowField>(_graph));
    }
    NavFlowField& f = *_fields[spare];
    f.Build(goalIndex, goalPosition);
    f.users = 1;
    return spare;
}

void NavCrowd::ReleaseField(Agent& a) {
    if (a.field < 0) return;
    NavFlowField& f = *_fields[a.field];
    --f.users;
    f.lastUsedFrame = _frame;
    a.field = -1;
}

void NavCrowd::ResolveDestination(int i) {
    Agent& a = _agents[i];
    a.remainingFrame = -1;
    dtPolyRef ref;
    Vec3 snapped;
    if (!Snap(a.requested, ref, snapped)) {
        ReleaseField(a);
        a.dest = a.requested;
        return;
    }
    a.dest = snapped;
    const int goal = _graph.IndexOf(ref);
    // Same goal polygon: the shared routes still hold, only the end point moved.
    if (a.field >= 0 && _fields[a.field]->goal() == goal) return;
    ReleaseField(a);
    a.field = AcquireField(goal, snapped);
}

NavStatus NavCrowd::SetDestination(NavAgentHandle agent, Vec3 destination) {
    Agent* a = Find(agent);
    if (!a) return NavStatus::Failed(NavStatus::InvalidHandle);
    a->requested = destination;
    a->wantsDestination = true;
    if (!_mesh) {
        a->dest = destination;
        return NavStatus::Failed(NavStatus::NoMesh);
    }
    const int i = static_cast<int>(agent.index());
    ResolveDestination(i);
    return StatusOf(i);
}

NavStatus NavCrowd::ResetPath(NavAgentHandle agent) {
    Agent* a = Find(agent);
    if (!a) return NavStatus::Failed(NavStatus::InvalidHandle);
    ReleaseField(*a);
    a->wantsDestination = false;
    a->restDepth = a->restDepthNext = -1;
    a->remainingFrame = -1;
    return NavStatus::Succeeded();
}

NavStatus NavCrowd::Place(NavAgentHandle agent, Vec3 position, bool keepVelocity) {
    if (!Find(agent)) return NavStatus::Failed(NavStatus::InvalidHandle);
    return PlaceAt(static_cast<int>(agent.index()), position, keepVelocity);
}

NavStatus NavCrowd::PlaceAt(int i, Vec3 position, bool keepVelocity) {
    Agent& a = _agents[i];
    if (!keepVelocity) a.vel = a.moved = Vec3{};
    a.restDepth = a.restDepthNext = -1;
    a.remainingFrame = -1;
    dtPolyRef ref;
    Vec3 snapped;
    if (!Snap(position, ref, snapped)) {
        a.pos = a.target = _box->Clamp(position);
        a.poly = 0;
        a.polyIndex = -1;
        return NavStatus::Failed(_mesh ? NavStatus::AgentOffMesh : NavStatus::NoMesh);
    }
    a.pos = a.target = snapped;
    a.cornerPoly = -1;
    a.poly = ref;
    a.polyIndex = _graph.IndexOf(ref);
    if (a.wantsDestination && a.field < 0) ResolveDestination(i);
    return NavStatus::Succeeded();
}

NavStatus NavCrowd::SetStopped(NavAgentHandle agent, bool stopped) {
    Agent* a = Find(agent);
    if (!a) return NavStatus::Failed(NavStatus::InvalidHandle);
    a->stopped = stopped;
    if (stopped) a->vel = a->moved = Vec3{};
    return NavStatus::Succeeded();
}

bool NavCrowd::HasPath(int i) const {
    const Agent& a = _agents[i];
    return a.used && a.wantsDestination && a.field >= 0 && _fields[a.field]->Reaches(a.polyIndex);
}

NavStatus NavCrowd::StatusOf(int i) const {
    const Agent& a = _agents[i];
    if (!a.wantsDestination) return NavStatus::Failed(NavStatus::NoDestination);
    if (!_mesh) return NavStatus::Failed(NavStatus::NoMesh);
    if (!a.poly) return NavStatus::Failed(NavStatus::AgentOffMesh);
    // A destination on the mesh always holds a field; without one it was not snapped.
    if (a.field < 0) return NavStatus::Failed(NavStatus::DestinationOffMesh);
    return _fields[a.field]->Reaches(a.polyIndex) ? NavStatus::Succeeded() : NavStatus::Succeeded(NavStatus::Partial);
}

bool NavCrowd::hasPath(NavAgentHandle agent) const { return Find(agent) && HasPath(static_cast<int>(agent.index())); }

NavStatus NavCrowd::PathStatus(NavAgentHandle agent) const {
    if (!Find(agent)) return NavStatus::Failed(NavStatus::InvalidHandle);
    return StatusOf(static_cast<int>(agent.index()));
}

int NavCrowd::WalkCorridor(const Agent& a, int maxPolys, bool& reachesGoal) const {
    const NavFlowField& f = *_fields[a.field];
    int n = 0, k = a.polyIndex;
    for (; k >= 0 && n < maxPolys; k = f.next(k)) _path[n++] = _graph.RefOf(k);
    reachesGoal = k < 0;
    return n;
}

float NavCrowd::RemainingDistance(NavAgentHandle agent) const {
    if (!Find(agent)) return std::numeric_limits<float>::infinity();
    const int i = static_cast<int>(agent.index());
    const Agent& a = _agents[i];
    if (!HasPath(i)) return std::numeric_limits<float>::infinity();
    if (a.remainingFrame == _frame) return a.remaining;
    bool whole;
    const int n = WalkCorridor(a, kPathPolys, whole);
    const float start[3] = {a.pos.x, a.pos.y, a.pos.z};
    const float end[3] = {a.dest.x, a.dest.y, a.dest.z};
    int count = 0;
    _query->findStraightPath(start, end, _path.data(), n, _corners.data(), _cornerFlags.data(), _cornerRefs.data(),
                             &count, kPathCorners);
    float length = 0;
    Vec3 prev = a.pos;
    for (int c = 0; c < count; ++c) {
        const Vec3 p{_corners[c * 3], _corners[c * 3 + 1], _corners[c * 3 + 2]};
        length += Distance(prev, p);
        prev = p;
    }
    // A corridor too long for the buffers: the rest is taken as a straight line.
    if (!whole || count == kPathCorners) length += Distance(prev, a.dest);
    a.remaining = length;
    a.remainingFrame = _frame;
    return length;
}

float NavCrowd::ReachFloor(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    if (!a || a->remainingFrame == _frame || !HasPath(static_cast<int>(agent.index())))
        return -std::numeric_limits<float>::infinity();
    // The straightened path is a chain of segments from the agent to its destination; the
    // margin covers the rounding of their sum.
    return Distance(a->pos, a->dest) * (1.0f - 1e-3f);
}

bool NavCrowd::RemainingDistanceAtMost(NavAgentHandle agent, float metres) const {
    if (ReachFloor(agent) > metres) return false;
    return RemainingDistance(agent) <= metres;
}

void NavCrowd::BuildGrid() {
    float maxRadius = 0.1f;
    int live = 0;
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const Agent& a : _agents)
        if (a.used) {
            maxRadius = std::max(maxRadius, a.params.radius);
            minX = std::min(minX, a.pos.x);
            maxX = std::max(maxX, a.pos.x);
            minZ = std::min(minZ, a.pos.z);
            maxZ = std::max(maxZ, a.pos.z);
            ++live;
        }
    if (live == 0) return;
    // Cells half as wide as the widest reach: a search then reads close to the square around
    // the reach. Agents spread far apart get coarser cells rather than a huge grid. Positions
    // are finite (kept within the box), so the spans are too once held below the float limit,
    // and the growing cell always catches up with them.
    _maxReach = 2.0f * maxRadius * kSeparationReach;
    _cellSize = 0.5f * _maxReach;
    const float spanX = std::min(maxX - minX, std::numeric_limits<float>::max());
    const float spanZ = std::min(maxZ - minZ, std::numeric_limits<float>::max());
    // The cap follows the crowd, so that a few agents far apart clear and sum a few cells
    // rather than the whole cap each update: the grid costs in proportion to the agents.
    const long long maxCells = std::clamp(kCellsPerAgent * live, kMinGridCells, kMaxGridCells);
    for (;;) {
        const float columns = spanX / _cellSize, rows = spanZ / _cellSize;
        // Either past the cap is too many cells whatever the other, and would not fit an int.
        if (columns < static_cast<float>(maxCells) && rows < static_cast<float>(maxCells)) {
            _gridWidth = static_cast<int>(columns) + 1;
            _gridDepth = static_cast<int>(rows) + 1;
            if (static_cast<long long>(_gridWidth) * _gridDepth <= maxCells) break;
        }
        _cellSize *= 1.5f;
    }
    _gridMinX = minX;
    _gridMinZ = minZ;
    const int cells = _gridWidth * _gridDepth;
    _cellStart.assign(cells + 1, 0);
    const float inv = 1.0f / _cellSize;
    const int n = static_cast<int>(_agents.size());
    for (int i = 0; i < n; ++i) {
        if (!_agents[i].used) continue;
        const Vec3 p = _agents[i].pos;
        const int cx = CellIndex((p.x - minX) * inv, 0, _gridWidth - 1);
        const int cz = CellIndex((p.z - minZ) * inv, 0, _gridDepth - 1);
        _agentCell[i] = static_cast<unsigned>(cx + cz * _gridWidth);
        ++_cellStart[_agentCell[i] + 1];
    }
    for (int c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
    // Fill from each cell's end so that the starts are left in place afterwards; the copies
    // sit in cell order, so the cells of one grid row are one run of memory.
    for (int i = n - 1; i >= 0; --i) {
        const Agent& a = _agents[i];
        if (!a.used) continue;
        const int slot = --_cellStart[_agentCell[i] + 1];
        _agentSlot[i] = slot;
        _grid.Copy(slot, i, a);
    }
    for (int c = 0; c < cells; ++c) _cellStart[c] = _cellStart[c + 1];
    _cellStart[cells] = live;
}

void NavCrowd::FindNeighbours(int i) {
    Agent& a = _agents[i];
    a.neighbourCount = 0;
    const int self = _agentSlot[i];
    const float ax = _grid.x[self], ay = _grid.y[self], az = _grid.z[self];
    const float radius = _grid.radius[self], halfHeight = _grid.halfHeight[self];
    const float inv = 1.0f / _cellSize;
    const float reachMax = radius * kSeparationReach + 0.5f * _maxReach;
    const int x0 = CellIndex((ax - reachMax - _gridMinX) * inv, 0, _gridWidth - 1);
    const int x1 = CellIndex((ax + reachMax - _gridMinX) * inv, 0, _gridWidth - 1);
    const int z0 = CellIndex((az - reachMax - _gridMinZ) * inv, 0, _gridDepth - 1);
    const int z1 = CellIndex((az + reachMax - _gridMinZ) * inv, 0, _gridDepth - 1);
    // Every candidate is written and only those within reach (and height) kept, without a
    // branch on the test; there are fewer than agents, self excluded, so the buffer holds them.
    // A hit's key orders as the nearest-first order wants: the bits of its squared distance
    // (never negative, so they order as the float does) above its place in the cell order,
    // which rises through the search, so that of equal distances the first met comes first.
    // The keys are all different.
    const float* gx = _grid.x.data();
    const float* gy = _grid.y.data();
    const float* gz = _grid.z.data();
    const float* gr = _grid.radius.data();
    const float* gh = _grid.halfHeight.data();
    uint64_t* keys = _hitKeys.data();
    int hits = 0;
    for (int z = z0; z <= z1; ++z) {
        const int row = z * _gridWidth;
        int k = _cellStart[row + x0];
        const int end = _cellStart[row + x1 + 1];
#if defined(__SSE2__)
        // Four candidates at a time, each lane worked out by the same operations in the same
        // order as one candidate alone, so the keys are the same to the bit. Lanes past the
        // run's end read the grid's padding (or the next run) and are masked off.
        const __m128 vax = _mm_set1_ps(ax), vay = _mm_set1_ps(ay), vaz = _mm_set1_ps(az);
        const __m128 vradius = _mm_set1_ps(radius), vhalf = _mm_set1_ps(halfHeight);
        const __m128 vreach = _mm_set1_ps(kSeparationReach);
        const __m128 sign = _mm_set1_ps(-0.0f);
        for (; k < end; k += 4) {
            const __m128 reach = _mm_mul_ps(_mm_add_ps(vradius, _mm_loadu_ps(gr + k)), vreach);
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(gx + k), vax), dz = _mm_sub_ps(_mm_loadu_ps(gz + k), vaz);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
            const __m128 dy = _mm_andnot_ps(sign, _mm_sub_ps(_mm_loadu_ps(gy + k), vay));
            const __m128 near = _mm_and_ps(_mm_cmplt_ps(d2, _mm_mul_ps(reach, reach)),
                                           _mm_cmple_ps(dy, _mm_add_ps(vhalf, _mm_loadu_ps(gh + k))));
            const int inRun = end - k >= 4 ? 0xf : (1 << (end - k)) - 1;
            const int notSelf = static_cast<unsigned>(self - k) < 4u ? ~(1 << (self - k)) : ~0;
            const int mask = _mm_movemask_ps(near) & inRun & notSelf;
            // The keys made four at a time: each lane's distance bits above its place.
            const __m128i place = _mm_add_epi32(_mm_set1_epi32(k), _mm_setr_epi32(0, 1, 2, 3));
            const __m128i first = _mm_unpacklo_epi32(place, _mm_castps_si128(d2));
            const __m128i second = _mm_unpackhi_epi32(place, _mm_castps_si128(d2));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + hits), first);
            hits += mask & 1;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + hits), _mm_unpackhi_epi64(first, first));
            hits += (mask >> 1) & 1;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + hits), second);
            hits += (mask >> 2) & 1;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + hits), _mm_unpackhi_epi64(second, second));
            hits += (mask >> 3) & 1;
        }
#else
        auto keyOf = [](float d2, int k) { return uint64_t{std::bit_cast<uint32_t>(d2)} << 32 | static_cast<uint32_t>(k); };
        for (; k < end; ++k) {
            const float reach = (radius + gr[k]) * kSeparationReach;
            const float dx = gx[k] - ax, dz = gz[k] - az;
            const float d2 = dx * dx + dz * dz;
            const bool near = (d2 < reach * reach) & (std::fabs(gy[k] - ay) <= halfHeight + gh[k]) & (k != self);
            keys[hits] = keyOf(d2, k);
            hits += near;
        }
#endif
    }
    // Keep the nearest few, sorted. The first eight are sorted by a fixed network, padded with
    // keys past every hit's; each later hit goes in at every place whatever its rank: a place
    // keeps the smaller of its own key and the larger of its left neighbour's and the hit's. A
    // hit after the last kept changes nothing. Every step picks by mask, not by branch: which
    // of two keys is smaller is a coin toss in a crowd, and a mispredicted branch costs more
    // than the whole exchange.
    static_assert(kMaxNeighbours == 8, "the sorting network below is for eight");
    for (int k = 0; k < kMaxNeighbours; ++k) keys[hits + k] = ~uint64_t{0};
    // Read back one key at a time, as they were written: a wider read of keys just stored one
    // by one waits for those stores to finish rather than taking their values on the way.
    uint64_t kept[kMaxNeighbours];
    for (int k = 0; k < kMaxNeighbours; ++k) kept[k] = __atomic_load_n(&keys[k], __ATOMIC_RELAXED);
    auto order = [&kept](int lo, int hi) {
        const uint64_t a = kept[lo], b = kept[hi];
        const uint64_t swap = (a ^ b) & (uint64_t{0} - static_cast<uint64_t>(b < a));
        kept[lo] = a ^ swap;
        kept[hi] = b ^ swap;
    };
    order(0, 2), order(1, 3), order(4, 6), order(5, 7);
    order(0, 4), order(1, 5), order(2, 6), order(3, 7);
    order(0, 1), order(2, 3), order(4, 5), order(6, 7);
    order(2, 4), order(3, 5);
    order(1, 4), order(3, 6);
    order(1, 2), order(3, 4), order(5, 6);
    auto smaller = [](uint64_t a, uint64_t b) { return b ^ ((a ^ b) & (uint64_t{0} - static_cast<uint64_t>(a < b))); };
    auto larger = [](uint64_t a, uint64_t b) { return a ^ ((a ^ b) & (uint64_t{0} - static_cast<uint64_t>(a < b))); };
    for (int h = kMaxNeighbours; h < hits; ++h) {
        const uint64_t key = keys[h];
        for (int k = kMaxNeighbours - 1; k > 0; --k) kept[k] = smaller(kept[k], larger(kept[k - 1], key));
        kept[0] = smaller(kept[0], key);
    }
    a.neighbourCount = std::min(hits, kMaxNeighbours);
    a.neighbourFrame = _frame;
    for (int k = 0; k < a.neighbourCount; ++k) {
        const int slot = static_cast<int>(static_cast<uint32_t>(kept[k]));
        a.neighbourSlots[k] = slot;
        a.neighbours[k] = _grid.id[slot];
        _nearDist[k] = std::bit_cast<float>(static_cast<uint32_t>(kept[k] >> 32));
    }
}

void NavCrowd::RefreshCorners(int i) {
    Agent& a = _agents[i];
    a.cornerCount = 0;
    a.cornersReachEnd = false;
    a.cornerPoly = a.polyIndex;
    a.cornerField = a.field;
    a.cornerDest = a.dest;
    bool whole;
    const int n = WalkCorridor(a, kSteerPolys, whole);
    const float start[3] = {a.pos.x, a.pos.y, a.pos.z};
    const float end[3] = {a.dest.x, a.dest.y, a.dest.z};
    int count = 0;
    if (dtStatusFailed(_query->findStraightPath(start, end, _path.data(), n, _corners.data(), _cornerFlags.data(),
                                                _cornerRefs.data(), &count, kSteerCorners + 1)) ||
        count == 0)
        return;
    // Point 0 is the start itself.
    for (int c = 1; c < count; ++c) a.corners[a.cornerCount++] = {_corners[c * 3], _corners[c * 3 + 1], _corners[c * 3 + 2]};
    a.cornersReachEnd = whole && (_cornerFlags[count - 1] & DT_STRAIGHTPATH_END) != 0;
}

Vec3 NavCrowd::Steer(int i, float dt) {
    Agent& a = _agents[i];
    const NavAgentParams& p = a.params;
    Vec3 desired;
    bool arrived = false;

    if (HasPath(i)) {
        // Corners are straightened again on a change of polygon, goal or destination, once
        // the first is reached, and otherwise every few updates (agents take turns).
        if (a.cornerCount == 0 || a.cornerPoly != a.polyIndex || a.cornerField != a.field ||
            (_frame + i) % kCornerRefreshInterval == 0 ||
            FlatLength(a.dest - a.cornerDest) > kCornerDestSlack ||
            (a.cornerCount > 0 && FlatLength(a.corners[0] - a.pos) < kCornerReached && !(a.cornerCount == 1 && a.cornersReachEnd)))
            RefreshCorners(i);
        // The last corner of a path in sight of its end is the destination, wherever it is now.
        if (a.cornersReachEnd && a.cornerCount > 0) a.corners[a.cornerCount - 1] = a.dest;
        Vec3 steerAt = a.pos, prev = a.pos;
        float along = 0;
        int c = 0;
        for (; c < a.cornerCount; ++c) {
            steerAt = a.corners[c];
            along += FlatLength(steerAt - prev);
            prev = steerAt;
            if (FlatLength(steerAt - a.pos) > 0.05f) break;
        }
        float speed = p.speed;
        if (a.cornersReachEnd) {
            float toEnd = along;
            for (int k = c + 1; k < a.cornerCount; ++k) {
                toEnd += FlatLength(a.corners[k] - prev);
                prev = a.corners[k];
            }
            const float left = toEnd - p.stoppingDistance;
            if (left <= kArriveSlack) {
                arrived = true;
                speed = 0;
            } else {
                // Brake so as to come to rest at the stopping distance, and never step past it
                // in one long frame.
                if (p.acceleration > 0) speed = std::min(speed, std::sqrt(2.0f * p.acceleration * left));
                speed = std::min(speed, left / dt);
            }
        }
        desired = Flat(steerAt - a.pos).Normalized() * speed;
    }

    // Resting spreads through contact: bumping into a resting agent ahead of it that is bound
    // for the same spot, this one rests as well. The depth counts the hops back to an arrived
    // agent; a loop of agents resting on each other deepens each frame until it breaks.
    int depth = arrived ? 0 : -1;
    const Vec3 heading = desired.Normalized();
    Vec3 separation;
    // What each neighbour asks for square roots and divisions is worked out first, all of
    // them together; then the sums and the resting chain go through them in order, as the
    // order of a float sum and the chain's rule want. All read from the grid's copies, in
    // cell order, and the distance from the search (the same sum of the same squares).
    NeighbourTerms t;
    const int count = a.neighbourCount;
    for (int k = 0; k < kMaxNeighbours; ++k) {
        // Past the last: a far, harmless neighbour, never read back.
        const int s = k < count ? a.neighbourSlots[k] : -1;
        t.dx[k] = s >= 0 ? a.pos.x - _grid.x[s] : 1.0f;
        t.dz[k] = s >= 0 ? a.pos.z - _grid.z[s] : 0.0f;
        t.sumRadius[k] = p.radius + (s >= 0 ? _grid.radius[s] : 1.0f);
        t.bx[k] = s >= 0 ? _grid.destX[s] - a.dest.x : 0.0f;
        t.bz[k] = s >= 0 ? _grid.destZ[s] - a.dest.z : 0.0f;
        t.dist[k] = k < count ? _nearDist[k] : 1.0f;
    }
    t.Work();
    for (int k = 0; k < count; ++k) {
        const float dist = t.dist[k];
        const Vec3 away{t.awayX[k], 0, t.awayZ[k]};
        separation += away * t.falloff[k];
        // Whether it rests on this one, worked out whole for every neighbour rather than
        // branched on, as the contacts ahead come and go unpredictably in a crowd.
        const bool aheadInContact =
            !(dist >= t.sumRadius[k] * 1.1f) & !(away.Dot(heading) >= -0.5f) & (depth != 0);
        const int restsOn = _grid.restsOn[a.neighbourSlots[k]];
        const bool sameSpot = t.sameSpot[k] != 0;
        const bool restsHere = aheadInContact & (restsOn >= 0) & ((depth < 0) | (restsOn + 1 < depth)) & sameSpot;
        depth = restsHere ? restsOn + 1 : depth;
    }
    a.restDepthNext = depth;
    if (depth >= 0) desired = Vec3{};
    desired += separation * (p.speed * kSeparationWeight);
    const float len = desired.Length();
    if (len > p.speed) desired = desired * (p.speed / len);

    // Velocity follows the desired one within the acceleration limit.
    Vec3 dv = desired - a.vel;
    const float maxDv = p.acceleration * dt;
    const float dvLen = dv.Length();
    if (dvLen > maxDv) dv = dv * (maxDv / dvLen);
    return a.vel + dv;
}

Vec3 NavCrowd::PushApart(int i) const {
    // Overlaps left after steering are pushed apart half each (all of it against a stopped
    // agent, which does not give way). Neighbours found this update are read beside each other
    // in cell order; an agent back on the mesh this update still has those it had when it left
    // it, read from their records.
    const Agent& a = _agents[i];
    const bool fresh = a.neighbourFrame == _frame;
    Vec3 push;
#if defined(__SSE2__)
    // Neighbours found this update are worked out four at a time, each lane by the same
    // operations in the same order as one neighbour alone below; a neighbour out of contact
    // adds zero to the sum, which leaves it as it is (the sum is never negative zero). Two
    // standing on one point take the loop below.
    if (fresh) {
        // Past the last: a neighbour of no width, never in contact.
        const float none = -std::numeric_limits<float>::infinity();
        alignas(16) PushRead b[kMaxNeighbours];
        for (int k = 0; k < kMaxNeighbours; ++k)
            b[k] = k < a.neighbourCount ? _pushRead[a.neighbourSlots[k]] : PushRead{a.target.x, a.target.z, none, 0.0f};
        alignas(16) float px[kMaxNeighbours], pz[kMaxNeighbours];
        const __m128 tx = _mm_set1_ps(a.target.x), tz = _mm_set1_ps(a.target.z), r = _mm_set1_ps(a.params.radius);
        int together = 0;
        for (int k = 0; k < kMaxNeighbours; k += 4) {
            __m128 bx = _mm_load_ps(&b[k].x), bz = _mm_load_ps(&b[k + 1].x);
            __m128 br = _mm_load_ps(&b[k + 2].x), bs = _mm_load_ps(&b[k + 3].x);
            _MM_TRANSPOSE4_PS(bx, bz, br, bs);
            const __m128 minDist = _mm_add_ps(r, br);
            const __m128 dx = _mm_sub_ps(tx, bx), dz = _mm_sub_ps(tz, bz);
            const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
            const __m128 contact = _mm_cmpnge_ps(dist, minDist);
            together |= _mm_movemask_ps(_mm_and_ps(contact, _mm_cmplt_ps(dist, _mm_set1_ps(1e-4f))));
            const __m128 depth = _mm_mul_ps(_mm_sub_ps(minDist, dist), bs);
            _mm_store_ps(px + k, _mm_and_ps(contact, _mm_mul_ps(_mm_div_ps(dx, dist), depth)));
            _mm_store_ps(pz + k, _mm_and_ps(contact, _mm_mul_ps(_mm_div_ps(dz, dist), depth)));
        }
        if (together == 0) {
            for (int k = 0; k < kMaxNeighbours; ++k) {
                push.x += px[k];
                push.z += pz[k];
            }
            const float pl = push.Length();
            if (pl > a.params.radius) push = push * (a.params.radius / pl);
            return push;
        }
    }
#endif
    for (int k = 0; k < a.neighbourCount; ++k) {
        int j;
        PushRead b;
        if (fresh) {
            b = _pushRead[a.neighbourSlots[k]];
            j = -1;  // named only when needed
        } else {
            j = a.neighbours[k];
            const Agent& other = _agents[j];
            b = {other.target.x, other.target.z, other.params.radius, other.stopped || !other.poly ? 1.0f : 0.5f};
        }
        const float minDist = a.params.radius + b.radius;
        Vec3 d{a.target.x - b.x, 0, a.target.z - b.z};
        float dist = d.Length();
        if (dist >= minDist) continue;
        if (j < 0) j = a.neighbours[k];
        if (dist < 1e-4f) {
            // Standing on the same point: part along a direction fixed by the pair.
            const float angle = static_cast<float>(std::min(i, j) * 7 + std::max(i, j)) * 2.39996f;
            d = Vec3{std::cos(angle), 0, std::sin(angle)} * (i < j ? 1.0f : -1.0f);
            dist = 0;
        } else {
            d = d / dist;
        }
        push += d * ((minDist - dist) * b.share);
    }
    const float pl = push.Length();
    if (pl > a.params.radius) push = push * (a.params.radius / pl);
    return push;
}

void NavCrowd::Update(float dt) {
    if (!(dt > 0) || !_mesh) return;
    ++_frame;
    BuildGrid();
    const int n = static_cast<int>(_agents.size());

    for (int i = 0; i < n; ++i) {
        Agent& a = _agents[i];
        if (!a.used) continue;
        a.target = a.pos;
        const int slot = _agentSlot[i];
        if (!a.poly) {
            a.vel = a.moved = Vec3{};
            if ((_frame + i) % kResnapInterval == 0) {
                PlaceAt(i, a.pos, false);
                _grid.Copy(slot, i, a);
            }
        } else if (a.stopped) {
            a.vel = Vec3{};
            a.restDepthNext = -1;
        } else {
            FindNeighbours(i);
            a.vel = Steer(i, dt);
            a.target = a.pos + a.vel * dt;
        }
        // Stopped or off the mesh: does not give way.
        const bool holdsFirm = a.stopped || !a.poly;
        _pushRead[slot] = {a.target.x, a.target.z, a.params.radius, holdsFirm ? 1.0f : 0.5f};
    }

    // Each agent is pushed out of what overlaps it and then moved; its push reads only where
    // the others' steps take them, which moving leaves as it is, so one pass does both.
    dtPolyRef visited[16];
    for (int i = 0; i < n; ++i) {
        Agent& a = _agents[i];
        if (!a.used || !a.poly) continue;
        a.restDepth = a.restDepthNext;
        if (a.stopped) {
            a.moved = Vec3{};
            continue;
        }
        const Vec3 push = PushApart(i);
        // Within the box whatever the speed, the step or the push came to.
        const Vec3 goal = _box->Clamp(a.target + push);
        const float from[3] = {a.pos.x, a.pos.y, a.pos.z};
        const float to[3] = {goal.x, goal.y, goal.z};
        float result[3] = {goal.x, goal.y, goal.z};
        dtPolyRef poly = a.poly;
        // A step that ends inside the polygon it starts on is the walk's first answer (the
        // goal itself, that polygon alone visited), and a level polygon's height is known:
        // the usual step of a packed horde asks the mesh nothing.
        const bool within = a.polyIndex >= 0 && _graph.Contains(a.polyIndex, to);
        if (!within) {
            int visitedCount = 0;
            if (dtStatusFailed(_query->moveAlongSurface(a.poly, from, to, &_filter, result, visited, &visitedCount, 16)) ||
                visitedCount == 0) {
                a.moved = Vec3{};
                continue;
            }
            poly = visited[visitedCount - 1];
        }
        const float level = within ? _graph.levelHeight(a.polyIndex) : std::numeric_limits<float>::quiet_NaN();
        float h;
        if (!std::isnan(level))
            result[1] = level;
        else if (dtStatusSucceed(_query->getPolyHeight(poly, result, &h)))
            result[1] = h;
        const Vec3 np = _box->Clamp({result[0], result[1], result[2]});
        a.moved = (np - a.pos) / dt;
        a.pos = np;
        if (poly != a.poly) {
            a.poly = poly;
            a.polyIndex = _graph.IndexOf(poly);
        }
    }
}

}  // namespace platform
