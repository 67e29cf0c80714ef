#pragma once
// The agent engine under NavSystem: many agents walking one navigation mesh, with no scene
// objects involved (tests and benchmarks drive it with plain positions).
//
// How it stays cheap with hundreds of agents on one target: routes come from NavFlowField,
// one search per goal polygon shared by every agent heading there, so a moving target costs
// one search when it crosses into a new polygon and nothing per agent. An agent straightens
// the first stretch of its corridor into corners every few frames (taking turns with the
// others, and at once when its polygon or goal changes), steers at the first corner, keeps
// apart from neighbours found in a grid rebuilt each update, and slides along the mesh
// surface, so it never leaves the mesh nor walks into what the mesh was carved around.
// Agents that reach their destination rest; agents bumping into a resting agent ahead of
// them bound for the same spot rest too, so a horde gathers round its target instead of
// crushing into it.
//
// Agents are named by generation-checked handles, and the calls that can go more than one way
// answer with a NavStatus. Paths are ready as soon as SetDestination returns: there is no
// pending state.
// Nothing allocates per frame; Add may grow the agent arrays, SetDestination may build a
// field for a goal polygon not seen before.
//
// Every position it takes in (an agent added or placed, a destination, a point to snap, a
// step's motion) is first kept within a box, so Detour never sees a coordinate that is not
// finite and the neighbour grid never spans more than the box: an agent added at 3e9, at
// infinity or at NaN stands on the box's nearest point (NaN: its minimum) and every update
// still ends. The neighbour grid holds at most 16 cells an agent (at least 2^10, at most 2^16);
// agents spread wider get coarser cells.

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "platform/math/Math.h"
#include "platform/nav/NavAgentHandle.h"
#include "platform/nav/NavFlowField.h"
#include "platform/nav/NavGraph.h"
#include "platform/nav/NavStatus.h"

namespace platform {

struct NavAgentParams {
    float radius = 0.5f;            // body radius, metres
    float height = 2.0f;            // metres; agents overlap only when their heights do
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared, speeding up and braking
    float stoppingDistance = 0.0f;  // comes to rest this far short of the destination, metres
};

class NavCrowd {
public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Attaches a mesh (null detaches it); the mesh must outlive its attachment. Every agent
    // then snaps to the new mesh from where it stands and re-plans to its destination.
    void SetMesh(const dtNavMesh* mesh);
    bool hasMesh() const { return _mesh != nullptr; }

    // The box positions are kept within (world units); the crowd reads it at each use, so the
    // owner's changes count at once. It must outlive the crowd (NavSystem hands in its world's);
    // null means the world's default box. Finite, with min <= max on every axis.
    void KeepWithin(const Bounds* box);

    // --- Agents -----------------------------------------------------------------------------
    // Every call taking a handle refuses a null or stale one (its agent removed, its slot
    // perhaps taken by another since): a setter changes nothing and fails with InvalidHandle,
    // a query gives the answer noted beside it for "no agent". A handle never reaches the
    // agent that took its slot, short of the slot being reused 2^32 - 1 times meanwhile.

    // Adds an agent and places it as Place does.
    //   position [in] world position, metres; off the mesh (or with no mesh) it stands there,
    //                 or on the box's nearest point when outside the box
    //   params   [in] copied
    // Returns its handle, never null. Slots of removed agents are reused; Add grows the agent
    // arrays only when none is free.
    NavAgentHandle Add(Vec3 position, const NavAgentParams& params);
    // Takes the agent out; its handle, and every copy of it, turns stale.
    NavStatus Remove(NavAgentHandle agent);
    NavStatus SetParams(NavAgentHandle agent, const NavAgentParams& params);
    bool contains(NavAgentHandle agent) const { return Find(agent) != nullptr; }

    // Heads for the mesh point nearest to destination. The request is kept whatever the
    // answer (but InvalidHandle) and tried again when a mesh is attached or the agent placed.
    //   destination [in] world position, metres; snapped within 2 x 4 x 2 m half extents
    //                    around it, else within 12 x 24 x 12 m
    // Returns success with a route all the way; success with Partial when the destination is
    // on the mesh and the agent too but no route joins them, in which case the agent holds its
    // place (hasPath stays false); failure with NoMesh, AgentOffMesh or DestinationOffMesh,
    // the first that applies.
    NavStatus SetDestination(NavAgentHandle agent, Vec3 destination);
    // Forgets the destination; the agent brakes to a halt.
    NavStatus ResetPath(NavAgentHandle agent);
    // Puts the agent on the mesh point nearest to position, snapped as a destination is (at
    // rest unless asked to keep its velocity, as after a nudge), and re-plans to its
    // destination.
    //   position     [in] world position, metres
    //   keepVelocity [in] false: the agent starts again from rest
    // Fails with NoMesh, or AgentOffMesh when no mesh point is near: the agent then stands at
    // position (kept within the box), off the mesh, and looks for the mesh again every few
    // updates.
    NavStatus Place(NavAgentHandle agent, Vec3 position, bool keepVelocity = false);
    // A stopped agent keeps its path, stands still and is not pushed by others.
    NavStatus SetStopped(NavAgentHandle agent, bool stopped);

    // Moves every agent by dt seconds; dt <= 0 moves nothing.
    void Update(float dt);

    // World position, metres. No agent: the origin.
    Vec3 position(NavAgentHandle agent) const;
    // Motion over the last update, metres per second (zero at rest and when stopped). No agent: zero.
    Vec3 velocity(NavAgentHandle agent) const;
    // No agent: false.
    bool onMesh(NavAgentHandle agent) const;
    // No agent: false.
    bool hasDestination(NavAgentHandle agent) const;
    // The destination on the mesh (as requested while it has not been snapped to one). No
    // agent: the origin.
    Vec3 destination(NavAgentHandle agent) const;
    // A route all the way from where the agent stands to its destination. No agent: false.
    bool hasPath(NavAgentHandle agent) const;
    // How its destination stands from where it is now, with the answers of SetDestination;
    // NoDestination when it has none. No agent: failure with InvalidHandle.
    NavStatus PathStatus(NavAgentHandle agent) const;
    // Length of the rest of the path, metres, straightened along the corridor; infinity with
    // no path. Computed on demand once per update. Past 4096 polygons or 512 corners the rest
    // is taken as a straight line. No agent: infinity.
    float RemainingDistance(NavAgentHandle agent) const;
    // RemainingDistance(agent) <= metres, answered from the straight line to the destination
    // without straightening the corridor when that line alone is longer: no path the agent
    // could walk there is shorter. For reach checks made of every agent every frame.
    bool RemainingDistanceAtMost(NavAgentHandle agent, float metres) const;
    // The length RemainingDistanceAtMost answers false below without straightening anything,
    // for as long as the agent, its destination and its path stay as they are now and the
    // update does not move on; minus infinity when it would straighten the corridor (no path,
    // no agent, or the rest worked out already this update). Lets a caller that asks every
    // frame keep the answer beside its own data.
    float ReachFloor(NavAgentHandle agent) const;
    // At its destination (within its stopping distance), or resting against one who is. No
    // agent: false.
    bool resting(NavAgentHandle agent) const;

    // The mesh point nearest to p, snapped as a destination is; a p outside the box is
    // snapped from the box's nearest point, and one not finite has none.
    //   onMesh [out] the point; written only on success
    bool NearestPoint(Vec3 p, Vec3& onMesh) const;

private:
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kSearchLanes = 4;  // candidates a neighbour search tests at once
    static constexpr int kSteerCorners = 3;  // corners kept for steering between straightenings
    struct Agent {
        NavAgentParams params;
        Vec3 pos, vel, moved, target;
        Vec3 dest;       // snapped destination
        Vec3 requested;  // destination as asked for
        dtPolyRef poly = 0;
        int polyIndex = -1;
        int field = -1;
        bool used = false;
        bool stopped = false;
        bool wantsDestination = false;
        int restDepth = -1;  // -1 moving, 0 arrived, n resting n contacts from an arrived agent
        int restDepthNext = -1;
        mutable long long remainingFrame = -1;
        mutable float remaining = 0;
        // Corners of the path ahead, straightened now and then (the last may be the end).
        Vec3 corners[kSteerCorners];
        int cornerCount = 0;
        bool cornersReachEnd = false;
        int cornerPoly = -1, cornerField = -1;  // what they were straightened for
        Vec3 cornerDest;
        // Nearest first. Their places in the grid's cell order hold for the update that found
        // them (neighbourFrame); the agents themselves are named for any later one.
        int neighbourCount = 0;
        long long neighbourFrame = -1;
        int neighbours[kMaxNeighbours];
        int neighbourSlots[kMaxNeighbours];
    };

    // The live agent a handle names, or null.
    Agent* Find(NavAgentHandle h) {
        return h.generation() != 0 && h.index() < _generations.size() && _generations[h.index()] == h.generation()
                   ? &_agents[h.index()]
                   : nullptr;
    }
    const Agent* Find(NavAgentHandle h) const { return const_cast<NavCrowd*>(this)->Find(h); }

    bool Snap(Vec3 p, dtPolyRef& ref, Vec3& out) const;
    NavStatus PlaceAt(int i, Vec3 position, bool keepVelocity);
    NavStatus StatusOf(int i) const;
    bool HasPath(int i) const;
    void ResolveDestination(int i);
    int AcquireField(int goalIndex, Vec3 goalPosition);
    void ReleaseField(Agent& a);
    void BuildGrid();
    void FindNeighbours(int i);
    void RefreshCorners(int i);
    Vec3 Steer(int i, float dt);
    // How far agent i is pushed out of its overlaps this update (at most its radius), once
    // every agent's step is settled.
    Vec3 PushApart(int i) const;
    int WalkCorridor(const Agent& a, int maxPolys, bool& reachesGoal) const;

    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };

    const dtNavMesh* _mesh = nullptr;
    const Bounds* _box;  // never null
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    dtQueryFilter _filter;
    NavGraph _graph;
    std::vector<std::unique_ptr<NavFlowField>> _fields;
    std::vector<Agent> _agents;
    // Per slot: the generation a handle must carry; moves on (skipping 0) when the slot's
    // agent is removed, and outlives the Agent record, which is reset on reuse.
    std::vector<uint32_t> _generations;
    std::vector<int> _freeSlots;
    long long _frame = 0;

    // Scratch, sized once.
    mutable std::vector<dtPolyRef> _path;
    mutable std::vector<float> _corners;
    mutable std::vector<unsigned char> _cornerFlags;
    mutable std::vector<dtPolyRef> _cornerRefs;

    // Grid over the agents' bounding box, rebuilt each update. Its cell count is capped so that
    // building it and searching it stay bounded however far apart the agents stand.
    static constexpr long long kMaxGridCells = 1 << 16;
    static constexpr long long kMinGridCells = 1 << 10;
    static constexpr long long kCellsPerAgent = 16;
    float _cellSize = 1;
    float _maxReach = 1;  // of the widest pair, metres
    float _gridMinX = 0, _gridMinZ = 0;
    int _gridWidth = 0, _gridDepth = 0;
    std::vector<int> _cellStart;
    // The agents in cell order, one flat array a field, so that a search reads the runs of a
    // few rows and nothing else. Copies taken when the grid is built (an agent that snaps back
    // onto the mesh during the update has its copy taken again). What steering reads of a
    // neighbour resting ahead comes with them: its rest depth where another may rest on it
    // (bound somewhere and short of the deepest chain), else -1, and where it is bound.
    struct GridAgents {
        std::vector<float> x, y, z, radius, halfHeight, destX, destZ;
        std::vector<int> id, restsOn;
        void Resize(size_t n);
        void Copy(int slot, int agent, const Agent& a);
    };
    GridAgents _grid;
    std::vector<unsigned> _agentCell;
    std::vector<int> _agentSlot;  // by agent: its place in the cell order
    // One search's candidates within reach, in the order it met them, each as one key: the
    // bits of its squared distance above its place in the cell order. Room for padding past
    // the last.
    std::vector<uint64_t> _hitKeys;
    float _nearDist[kMaxNeighbours];  // the agent being steered: its neighbours' squared distances
    // What steering makes of each neighbour of one agent (nearest first), filled in and then
    // worked out in one go: the square roots and divisions, several neighbours at a time.
    struct NeighbourTerms {
        // In: its offset from the neighbour, the sum of their radii, how their destinations
        // stand apart, and the squared distance, which Work turns into the distance.
        alignas(16) float dx[kMaxNeighbours], dz[kMaxNeighbours], sumRadius[kMaxNeighbours];
        alignas(16) float bx[kMaxNeighbours], bz[kMaxNeighbours], dist[kMaxNeighbours];
        // Out: the level direction away from it (zero when on top of it), how strongly it
        // pushes (1 at contact, 0 at the edge of reach), and whether both are bound for one spot.
        alignas(16) float awayX[kMaxNeighbours], awayZ[kMaxNeighbours], falloff[kMaxNeighbours];
        unsigned char sameSpot[kMaxNeighbours];
        void Work();
    };
    // What pushing overlaps apart reads of each agent, in cell order beside its grid copy,
    // written as the agent's step is settled.
    struct PushRead {
        float x, z;     // where its step takes it
        float radius;
        float share;    // of an overlap with it the other agent makes up: all if this one holds firm
    };
    std::vector<PushRead> _pushRead;

    // Many agents ask for the same destination in one frame; snapping it once serves them all.
    mutable bool _snapCached = false;
    mutable Vec3 _snapIn, _snapOut;
    mutable dtPolyRef _snapRef = 0;
};

// The plain reads, inline: NavSystem asks them of every agent each step.
inline Vec3 NavCrowd::position(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a ? a->pos : Vec3{};
}

inline Vec3 NavCrowd::velocity(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a ? a->moved : Vec3{};
}

inline bool NavCrowd::onMesh(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a && a->poly != 0;
}

inline bool NavCrowd::hasDestination(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a && a->wantsDestination;
}

inline Vec3 NavCrowd::destination(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a ? a->dest : Vec3{};
}

inline bool NavCrowd::resting(NavAgentHandle agent) const {
    const Agent* a = Find(agent);
    return a && a->restDepth >= 0;
}

}  // namespace platform
