#pragma once
// Walks its object over the world's navigation mesh to a destination. The NavSystem moves the
// object's transform each frame in phase 3 (scaled time), turning it to face its motion.
//
// Content sets the fields; game code calls SetDestination (as often as every frame: a
// destination in the same mesh polygon as before costs no search), stops and resumes it, and
// warps it. Paths are ready when SetDestination returns: there is no pending state.
//
// A body thrown by an explosion: disable the agent (or leave it on and let physics move the
// object); once re-enabled, or at the next step when the object is found away from where the
// agent left it, the agent snaps to the nearest mesh point under the object and carries on.

#include <limits>

#include "platform/math/Math.h"
#include "platform/nav/NavAgentHandle.h"
#include "platform/nav/NavStatus.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class NavSystem;

class NavAgent : public Component {
public:
    float speed = 3.5f;             // top speed, metres per second
    float angularSpeed = 120.0f;    // turning towards its motion, degrees per second (0: never turns)
    float acceleration = 8.0f;      // speeding up and braking, metres per second squared
    float stoppingDistance = 0.0f;  // comes to rest this far short of the destination, metres
    float radius = 0.5f;            // body radius for keeping apart, metres
    float height = 2.0f;            // metres
    float baseOffset = 0.0f;        // the object's origin sits this far above the mesh, metres
    bool isStopped = false;         // keeps its path but does not move (nor is pushed)

    void OnEnable() override;   // joins the navigation at the object's position
    void OnDisable() override;  // leaves it; the destination is kept for the next OnEnable

    // Heads for the mesh point nearest to target. Returns whether it has a path there; the
    // request is kept either way (while disabled, or before the scene's mesh exists) and
    // retried when the agent is enabled or a mesh is built.
    bool SetDestination(Vec3 target);
    // The destination snapped onto the mesh, as requested while there is no mesh to snap to,
    // or the object's position when it has none.
    Vec3 destination() const;
    bool hasDestination() const { return _state.hasDestination; }
    // Forgets the destination; the agent brakes to a halt.
    void ResetPath();
    // A path to the destination exists from where the agent stands.
    bool hasPath() const;
    // How the destination stands from where the agent is now: complete when hasPath, partial
    // when both lie on the mesh with no route between them (the agent then holds its place),
    // else a failure whose detail says why: NoDestination; InvalidHandle while the agent is
    // not enabled in a world; NoMesh, AgentOffMesh or DestinationOffMesh.
    NavStatus pathStatus() const;
    // Length of the rest of the path, metres, along its corridor (not the straight line);
    // infinity while it has no path. Falls to about stoppingDistance on arrival.
    float remainingDistance() const;
    // remainingDistance() <= metres, cheaply when the destination is farther than metres in a
    // straight line: for reach checks made every frame.
    bool remainingDistanceAtMost(float metres) const;
    // World velocity over the last step, metres per second; zero while not moving.
    Vec3 velocity() const;
    // Moves the agent (and its object) to the mesh point nearest to position, at rest, and
    // re-plans. False, changing nothing, when it is not enabled in a world or no mesh is near.
    bool Warp(Vec3 position);
    bool isOnNavMesh() const;

    static void Describe(Describer<NavAgent>& d);

private:
    friend class NavSystem;
    // Runtime state that a copy (a template instance) does not take over.
    struct State {
        NavAgentHandle handle;  // in the world's crowd while registered, else null
        // The system holding the handle, set and cleared with it: the reads made every frame
        // go straight to its crowd rather than through the object and its world.
        NavSystem* system = nullptr;
        // NavCrowd::ReachFloor as the system or this agent last read it, kept beside the handle
        // so that a reach check made every frame reads nothing else while it is out of reach.
        // Read again after every step and every call that may change the agent's path, and
        // minus infinity whenever it may no longer hold.
        mutable float reachFloor = -std::numeric_limits<float>::infinity();
        bool hasDestination = false;
        Vec3 destination;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    State _state;
};

}  // namespace platform
