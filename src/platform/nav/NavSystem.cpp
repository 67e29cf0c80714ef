#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include <DetourNavMesh.h>

#include "platform/io/Log.h"
#include "platform/math/Prefetch.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

// An object found farther than this from where its agent left it was moved by someone else.
constexpr float kMovedTolerance = 1e-3f;
// Turning follows the motion only above this speed, so that an agent at rest keeps its facing.
constexpr float kTurnMinSpeed = 0.2f;
// Degrees past its limit a turn must be, judged from the two directions alone, to be taken
// as the limit without working out the motion's angle: about a hundred times what the
// rounding of the angles moves a turn by.
constexpr double kTurnMargin = 0.01;

NavAgentParams ParamsOf(const NavAgent& a) {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.speed = a.speed;
    p.acceleration = a.acceleration;
    p.stoppingDistance = a.stoppingDistance;
    return p;
}

// Asks for the lines holding what a step reads of an agent: its authored fields, which sit
// past the component's own and may straddle two lines.
inline void PrefetchFields(const NavAgent& a) {
    __builtin_prefetch(&a.speed);
    __builtin_prefetch(&a.isStopped);
}

// Asks for the first two lines of a transform, where it keeps what a step reads and writes.
inline void PrefetchPlacement(const Transform* t) { PrefetchBytes(t, 128); }

}  // namespace

NavSystem::NavSystem(World& world) : _world(world) { _crowd.KeepWithin(&world.bounds()); }

NavSystem::~NavSystem() {
    // Agents that outlive the system (the world tears its services down last) must not reach
    // back into it from their OnDisable.
    for (Slot& s : _slots)
        if (NavAgent* a = s.agent.get()) {
            a->_state.handle = NavAgentHandle{};
            a->_state.system = nullptr;
        }
}

void NavSystem::AttachMesh(NavMeshPtr mesh) {
    // The crowd lets go of the old mesh before it is freed.
    _crowd.SetMesh(mesh.get());
    _mesh = std::move(mesh);
    // Every agent lands on the new mesh from where its object stands (not from where the old
    // mesh had it: a new scene's agents registered while the last scene's mesh was still up).
    for (const Slot& s : _slots) {
        NavAgent* a = s.agent.get();
        if (!a) continue;
        _crowd.Place(s.handle, a->transform().position() - Vec3::Up() * a->baseOffset);
        WriteBack(s.handle, 0);
    }
}

void NavSystem::ClearMesh() { AttachMesh(nullptr); }

bool NavSystem::Build(const std::vector<float>& verts, const std::vector<int>& tris, const NavBuildSettings& s,
                      std::string* error) {
    std::string why;
    NavMeshPtr mesh = NavMeshBuilder::Build(verts, tris, s, &why);
    AttachMesh(std::move(mesh));
    if (error) *error = why;
    return why.empty();
}

void NavSystem::BuildFromScene() {
    _verts.clear();
    _tris.clear();
    _world.physics().CollectStaticGeometry(_verts, _tris);
    std::string error;
    if (!Build(_verts, _tris, settings, &error)) log::Error("scene {}: {}", _world.activeScene(), error);
}

void NavSystem::Register(NavAgent& agent) {
    if (agent._state.handle) return;
    const Vec3 feet = agent.transform().position() - Vec3::Up() * agent.baseOffset;
    const NavAgentHandle handle = _crowd.Add(feet, ParamsOf(agent));
    if (handle.index() >= _slots.size()) _slots.resize(handle.index() + 1);
    Slot& s = _slots[handle.index()];
    s.agent = &agent;
    s.transform = &agent.transform();
    s.handle = handle;
    agent._state.handle = handle;
    agent._state.system = this;
    _crowd.SetStopped(handle, agent.isStopped);
    if (agent._state.hasDestination) _crowd.SetDestination(handle, agent._state.destination);
    agent._state.reachFloor = _crowd.ReachFloor(handle);
    // The object is left where it is until the first step: during a scene load the mesh up
    // now is still the last scene's.
    s.written = agent.transform().position();
}

void NavSystem::Unregister(NavAgent& agent) {
    const NavAgentHandle handle = agent._state.handle;
    if (!handle) return;
    _crowd.Remove(handle);
    _slots[handle.index()] = Slot{};
    agent._state.handle = NavAgentHandle{};
    agent._state.system = nullptr;
    agent._state.reachFloor = -std::numeric_limits<float>::infinity();
}

size_t NavSystem::agentCount() const {
    size_t n = 0;
    for (const Slot& s : _slots)
        if (s.handle) ++n;
    return n;
}

void NavSystem::WriteBack(NavAgentHandle handle, float dt) {
    if (!_crowd.contains(handle)) return;
    Slot& s = _slots[handle.index()];
    NavAgent& a = *s.agent;
    if (!_crowd.onMesh(handle)) {
        s.written = a.transform().position();
        a._state.reachFloor = _crowd.ReachFloor(handle);
        return;
    }
    WriteBackOnMesh(s, a, dt);
}

void NavSystem::WriteBackOnMesh(Slot& s, const NavAgent& a, float dt) {
    const NavAgentHandle handle = s.handle;
    Transform& t = *s.transform;
    // The offset may lift the object out of the box the crowd keeps the feet in.
    const Vec3 p = _world.bounds().Clamp(_crowd.position(handle) + Vec3::Up() * a.baseOffset);
    const Vec3 v = _crowd.velocity(handle);
    if (dt > 0 && a.angularSpeed > 0 && v.x * v.x + v.z * v.z > kTurnMinSpeed * kTurnMinSpeed) {
        // Agents stand upright and turn about y only, by at most angularSpeed.
        const Vec3 f = t.forward();
        const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
        const float maxTurn = a.angularSpeed * dt;
        // A turn plainly past its limit is the limit, however the angles round; the motion's
        // angle is worked out only for a turn near or within it.
        float turn;
        if (const int side = TurnsByMost(f, v, maxTurn); side != 0) {
            turn = side > 0 ? maxTurn : -maxTurn;
        } else {
            turn = std::atan2(v.x, v.z) * kRadToDeg - yaw;
            turn -= 360.0f * std::floor((turn + 180.0f) / 360.0f);  // into [-180, 180)
            turn = std::clamp(turn, -maxTurn, maxTurn);
        }
        if (std::fabs(turn) > 1e-3f || std::fabs(f.y) > 1e-4f)
            t.SetPositionAndRotation(p, Quat::AngleAxis(yaw + turn, Vec3::Up()));
        else
            t.SetPosition(p);
    } else {
        t.SetPosition(p);
    }
    s.written = p;
    a._state.reachFloor = _crowd.ReachFloor(handle);
}

int NavSystem::TurnsByMost(Vec3 f, Vec3 v, float maxTurn) {
    if (maxTurn != _turnLimitFor) {
        _turnLimitFor = maxTurn;
        const double limit = (static_cast<double>(maxTurn) + kTurnMargin) * (std::numbers::pi / 180.0);
        const double s = limit < std::numbers::pi / 4 ? std::sin(limit) : 2.0;
        _turnLimitSinSq = s * s;
    }
    // In doubles, the products of floats are exact and the sums all but exact.
    const double fx = f.x, fz = f.z, vx = v.x, vz = v.z;
    const double ahead = fx * vx + fz * vz, side = fz * vx - fx * vz;
    if (!(ahead > 0) || !(side * side > _turnLimitSinSq * (fx * fx + fz * fz) * (vx * vx + vz * vz))) return 0;
    return side > 0 ? 1 : -1;
}

void NavSystem::Step(float dt) {
    struct Clock {
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        double& seconds;
        ~Clock() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    } clock{.seconds = _stepSeconds};
    if (!(dt > 0)) return;
    const Bounds& box = _world.bounds();
    // The agents and their objects lie scattered over the heap, and the rest of the frame has
    // pushed them out of the nearer caches. Every agent is looked up first (the lookups read
    // only the compact handle table) and asked for with its transform as it is found, so that
    // they are on their way long before the pass that reads them; the crowd's update between
    // that pass and the writing back pushes them out again, so that one asks well ahead.
    constexpr size_t kAhead = 16;
    const size_t n = _slots.size();
    _stepAgents.resize(n);
    for (size_t k = 0; k < n; ++k) {
        NavAgent* a = _slots[k].agent.get();
        _stepAgents[k] = a;
        if (a) {
            PrefetchFields(*a);
            PrefetchPlacement(_slots[k].transform);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        Slot& s = _slots[k];
        NavAgent* a = _stepAgents[k];
        if (!a) {
            // A free slot, or an agent gone without its OnDisable: nothing of it may stay.
            if (s.handle) _crowd.Remove(s.handle);
            s.handle = NavAgentHandle{};
            continue;
        }
        Vec3 now = s.transform->position();
        // Put outside the box (NaN included) by game code: the object is taken in, and left,
        // at the box's nearest point.
        const bool outside = !box.Contains(now);
        if (outside) {
            now = box.Clamp(now);
            s.transform->SetPosition(now);
        }
        const Vec3 moved = now - s.written;
        if (outside || moved.SqrLength() > kMovedTolerance * kMovedTolerance) {
            // A nudge keeps the agent's pace; a throw starts it again from rest.
            _crowd.Place(s.handle, now - Vec3::Up() * a->baseOffset, moved.Length() < a->radius);
            s.written = now;
        }
        _crowd.SetParams(s.handle, ParamsOf(*a));
        _crowd.SetStopped(s.handle, a->isStopped);
    }
    _crowd.Update(dt);
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n && _stepAgents[k + kAhead]) {
            PrefetchFields(*_stepAgents[k + kAhead]);
            PrefetchPlacement(_slots[k + kAhead].transform);
        }
        NavAgent* a = _stepAgents[k];
        if (!a) continue;
        if (!a->isStopped && _crowd.onMesh(_slots[k].handle))
            WriteBackOnMesh(_slots[k], *a, dt);
        else
            a->_state.reachFloor = -std::numeric_limits<float>::infinity();
    }
}

}  // namespace platform
