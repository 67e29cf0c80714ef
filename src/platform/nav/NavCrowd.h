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
// Paths are ready as soon as SetDestination returns: there is no pending state.
// Nothing allocates per frame; Add may grow the agent arrays, SetDestination may build a
// field for a goal polygon not seen before.

#include <memory>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "platform/math/Math.h"
#include "platform/nav/NavFlowField.h"
#include "platform/nav/NavGraph.h"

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

    // Ids are small integers, reused after Remove.
    int Add(Vec3 position, const NavAgentParams& params);
    void Remove(int id);
    void SetParams(int id, const NavAgentParams& params);

    // Returns whether the destination lies near the mesh and the agent has a path to it. The
    // request is kept either way and retried when a mesh is attached or the agent is placed.
    bool SetDestination(int id, Vec3 destination);
    void ResetPath(int id);
    // Puts the agent on the mesh point nearest to position (at rest unless asked to keep its
    // velocity, as after a nudge) and re-plans to its destination. Returns false, leaving the
    // agent off the mesh, when no mesh is near.
    bool Place(int id, Vec3 position, bool keepVelocity = false);
    // A stopped agent keeps its path, stands still and is not pushed by others.
    void SetStopped(int id, bool stopped);

    // Moves every agent by dt seconds; dt <= 0 moves nothing.
    void Update(float dt);

    Vec3 position(int id) const { return _agents[id].pos; }
    // Motion over the last update, metres per second (zero at rest and when stopped).
    Vec3 velocity(int id) const { return _agents[id].moved; }
    bool onMesh(int id) const { return _agents[id].poly != 0; }
    bool hasDestination(int id) const { return _agents[id].wantsDestination; }
    // The destination on the mesh (as requested while it has not been snapped to one).
    Vec3 destination(int id) const { return _agents[id].dest; }
    bool hasPath(int id) const;
    // Length of the rest of the path, metres, straightened along the corridor; infinity with
    // no path. Computed on demand once per update.
    float RemainingDistance(int id) const;
    // At its destination (within its stopping distance), or resting against one who is.
    bool resting(int id) const { return _agents[id].restDepth >= 0; }

    // The mesh point nearest to p, searching a few metres around it.
    bool NearestPoint(Vec3 p, Vec3& onMesh) const;

private:
    static constexpr int kMaxNeighbours = 8;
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
        int neighbourCount = 0;
        int neighbours[kMaxNeighbours];
    };

    bool Snap(Vec3 p, dtPolyRef& ref, Vec3& out) const;
    bool ResolveDestination(int id);
    int AcquireField(int goalIndex, Vec3 goalPosition);
    void ReleaseField(Agent& a);
    void BuildGrid();
    void FindNeighbours(int i);
    void RefreshCorners(int i);
    Vec3 Steer(int i, float dt);
    int WalkCorridor(const Agent& a, int maxPolys, bool& reachesGoal) const;

    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };

    const dtNavMesh* _mesh = nullptr;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    dtQueryFilter _filter;
    NavGraph _graph;
    std::vector<std::unique_ptr<NavFlowField>> _fields;
    std::vector<Agent> _agents;
    std::vector<int> _freeIds;
    long long _frame = 0;

    // Scratch, sized once.
    mutable std::vector<dtPolyRef> _path;
    mutable std::vector<float> _corners;
    mutable std::vector<unsigned char> _cornerFlags;
    mutable std::vector<dtPolyRef> _cornerRefs;
    std::vector<Vec3> _push;

    // Grid over the agents' bounding box, rebuilt each update.
    static constexpr long long kMaxGridCells = 1 << 16;
    float _cellSize = 1;
    float _maxReach = 1;  // of the widest pair, metres
    float _gridMinX = 0, _gridMinZ = 0;
    int _gridWidth = 0, _gridDepth = 0;
    std::vector<int> _cellStart;
    struct CellEntry {
        float x, y, z, radius, halfHeight;
        int id;
    };
    std::vector<CellEntry> _cells;
    std::vector<unsigned> _agentCell;

    // Many agents ask for the same destination in one frame; snapping it once serves them all.
    mutable bool _snapCached = false;
    mutable Vec3 _snapIn, _snapOut;
    mutable dtPolyRef _snapRef = 0;
};

}  // namespace platform
