#pragma once
// The navigation of one world: the walkable mesh of the loaded scene and every enabled
// NavAgent on it.
//
// Who calls it: the World constructs it (it touches no other service then), calls
// BuildFromScene right after a scene has been built and Step in phase 3 of each frame, before
// the physics step. NavAgent registers in OnEnable and leaves in OnDisable. Game code may ask
// for the nearest mesh point (to spawn on it) and tests may build a mesh from triangles.
//
// Each Step, before moving anyone, an agent whose object is no longer where the agent left
// it (moved by game code, or by physics while the agent was off) is snapped back onto the
// mesh from where the object now lies and re-plans to its destination. An object found
// outside the world's bounds is first put at their nearest point, and the crowd keeps every
// agent within them, so positions written back never leave them either.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavAgentHandle.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/scene/Ref.h"

namespace platform {

class World;
class NavAgent;
class Transform;

class NavSystem {
public:
    explicit NavSystem(World& world);
    ~NavSystem();
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // What BuildFromScene carves the mesh for; set before the scene loads.
    NavBuildSettings settings;

    // Phase 3: moves every enabled agent's object over the mesh by the scaled step; a step of
    // 0 (paused) moves nothing.
    void Step(float scaledDt);
    // Wall-clock seconds the last Step took, for the frame benchmarks and the window's report.
    double lastStepSeconds() const { return _stepSeconds; }

    // After a scene is built: the mesh from the scene's static solid colliders (the floor
    // among them). A scene without any has no mesh; its agents then have no path. A failed
    // build is logged as an error and leaves no mesh.
    void BuildFromScene();
    // The mesh from world-space triangles (x, y, z per vertex, three indices a triangle).
    // Returns false, with the reason in error, when the input is malformed or the build fails;
    // no walkable ground is not an error (true, and no mesh).
    bool Build(const std::vector<float>& verts, const std::vector<int>& tris, const NavBuildSettings& settings,
               std::string* error = nullptr);
    // Drops the mesh; agents stay registered, off any mesh.
    void ClearMesh();
    bool hasMesh() const { return _mesh != nullptr; }

    // The mesh point nearest to p, within a few metres.
    bool NearestPoint(Vec3 p, Vec3& onMesh) const { return _crowd.NearestPoint(p, onMesh); }

    // For NavAgent.
    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    // Agents registered now (each holds one crowd slot).
    size_t agentCount() const;
    NavCrowd& crowd() { return _crowd; }
    const NavCrowd& crowd() const { return _crowd; }
    // Puts the agent's object where its crowd entry stands (after a warp or a mesh change).
    // A handle the crowd refuses changes nothing.
    void WriteBack(NavAgentHandle handle, float dt);

private:
    void AttachMesh(NavMeshPtr mesh);
    struct Slot;
    // WriteBack for an agent known to be registered and on the mesh.
    void WriteBackOnMesh(Slot& s, const NavAgent& a, float dt);
    // Which way an agent facing f turns towards its motion v when the turn is plainly more
    // than maxTurn degrees (+1 the way of a positive turn, -1 the other), else 0: the turn is
    // then maxTurn that way, with no angle worked out.
    int TurnsByMost(Vec3 f, Vec3 v, float maxTurn);

    struct Slot {
        Ref<NavAgent> agent;
        // The agent's object's transform, read only while agent reads non-null: an object
        // holds one transform for its whole life, so the step reaches it without asking the
        // component for its object each time.
        Transform* transform = nullptr;
        NavAgentHandle handle;  // null while the crowd slot is free
        Vec3 written;           // the object's world position as the agent last left it
    };

    World& _world;
    NavMeshPtr _mesh;  // declared before the crowd, which refers to it
    NavCrowd _crowd;
    std::vector<Slot> _slots;  // by crowd slot index
    // By slot, during a Step: its agent as found when the step began (null for a free slot),
    // so that writing back does not look each one up again.
    std::vector<NavAgent*> _stepAgents;
    std::vector<float> _verts;
    std::vector<int> _tris;
    double _stepSeconds = 0;
    // The limit TurnsByMost last tested against, and the squared sine of it with its margin.
    float _turnLimitFor = -1;
    double _turnLimitSinSq = 0;
};

}  // namespace platform
