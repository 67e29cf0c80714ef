/*
 * Connects a scene component to its agent in the world's crowd. While a handle is held, calls go
 * through it to the crowd, which plans the paths; without one they fall back to what the component
 * remembers or to a fixed answer. The destination is remembered here as well, so it outlives a
 * registration. A lower bound on the remaining distance is cached too, renewed by SetDestination
 * and dropped by ResetPath and remainingDistance, and lets frequent reach checks end early.
 */
#include "platform/nav/NavAgent.h"

#include <limits>
#include <string>

#include "platform/nav/NavSystem.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace platform {

void NavAgent::OnEnable() {
    if (inWorld()) world().navigation().Register(*this);
}

void NavAgent::OnDisable() {
    // Without a handle there is nothing to take back, as after enabling outside a world.
    if (_state.handle && inWorld()) world().navigation().Unregister(*this);
}

bool NavAgent::SetDestination(Vec3 target) {
    // Recorded before the handle is checked, so a request made while unregistered is not lost.
    _state.hasDestination = true;
    _state.destination = target;
    if (!_state.handle) return false;
    NavCrowd& crowd = _state.system->crowd();
    const bool complete = crowd.SetDestination(_state.handle, target).complete();
    // The old bound was for the old destination, so it is read again once the crowd has taken the
    // new one.
    _state.reachFloor = crowd.ReachFloor(_state.handle);
    return complete;
}

Vec3 NavAgent::destination() const {
    if (!_state.hasDestination) return transform().position();
    if (!_state.handle) return _state.destination;
    return _state.system->crowd().destination(_state.handle);
}

void NavAgent::ResetPath() {
    _state.hasDestination = false;
    // Minus infinity is never above a limit, so the next reach check goes to the crowd.
    _state.reachFloor = -std::numeric_limits<float>::infinity();
    if (_state.handle) _state.system->crowd().ResetPath(_state.handle);
}

bool NavAgent::hasPath() const {
    return _state.handle && _state.system->crowd().hasPath(_state.handle);
}

NavStatus NavAgent::pathStatus() const {
    if (!_state.handle) {
        // Tells an unregistered agent that was given a destination from one that has none.
        return NavStatus::Failed(_state.hasDestination ? NavStatus::InvalidHandle : NavStatus::NoDestination);
    }
    return _state.system->crowd().PathStatus(_state.handle);
}

float NavAgent::remainingDistance() const {
    if (!_state.handle) return std::numeric_limits<float>::infinity();
    // The crowd now answers reach checks from the rest it has just worked out.
    _state.reachFloor = -std::numeric_limits<float>::infinity();
    return _state.system->crowd().RemainingDistance(_state.handle);
}

bool NavAgent::remainingDistanceAtMost(float metres) const {
    // True only for an infinite limit, the same answer as comparing remainingDistance() itself.
    if (!_state.handle) return std::numeric_limits<float>::infinity() <= metres;
    // With a bound of 12, a check for 10 m is false at once; a bound of 8 proves nothing, so the
    // crowd is asked.
    if (_state.reachFloor > metres) return false;
    return _state.system->crowd().RemainingDistanceAtMost(_state.handle, metres);
}

Vec3 NavAgent::velocity() const {
    if (!_state.handle) return Vec3{};
    return _state.system->crowd().velocity(_state.handle);
}

bool NavAgent::Warp(Vec3 position) {
    if (!_state.handle) return false;
    NavSystem& nav = world().navigation();
    // Nowhere to land: the agent stays as it was rather than leaving the mesh.
    Vec3 onMesh;
    if (!nav.NearestPoint(position, onMesh)) return false;
    nav.crowd().Place(_state.handle, onMesh);
    nav.WriteBack(_state.handle, 0);
    return true;
}

bool NavAgent::isOnNavMesh() const {
    return _state.handle && _state.system->crowd().onMesh(_state.handle);
}

void NavAgent::Describe(Describer<NavAgent>& d) {
    d.Field("speed", &NavAgent::speed).NotNegative();
    d.Field("angularSpeed", &NavAgent::angularSpeed).NotNegative();
    d.Field("acceleration", &NavAgent::acceleration).NotNegative();
    d.Field("stoppingDistance", &NavAgent::stoppingDistance).NotNegative();
    d.Field("radius", &NavAgent::radius).Positive();
    d.Field("height", &NavAgent::height).Positive();
    d.Field("baseOffset", &NavAgent::baseOffset);
    d.Field("isStopped", &NavAgent::isStopped);
    // Live state for the console; setting destination heads there, the rest are read-only.
    d.Property<Vec3>("destination", [](const NavAgent& a) { return a.destination(); },
                     [](NavAgent& a, Vec3 v) { a.SetDestination(v); });
    // Makes a setter that refuses the write with an error naming the property; the auto parameter
    // lets one helper serve float, bool and Vec3.
    auto readOnly = [](const char* name) {
        return [name](NavAgent&, auto) { throw FieldError(std::string(name) + " is read-only"); };
    };
    d.Property<float>("remainingDistance", [](const NavAgent& a) { return a.remainingDistance(); },
                      readOnly("remainingDistance"));
    d.Property<bool>("hasPath", [](const NavAgent& a) { return a.hasPath(); }, readOnly("hasPath"));
    d.Property<Vec3>("velocity", [](const NavAgent& a) { return a.velocity(); }, readOnly("velocity"));
    d.Operation("SetDestination", &NavAgent::SetDestination);
    d.Operation("Warp", &NavAgent::Warp);
    d.Operation("ResetPath", &NavAgent::ResetPath);
}

}  // namespace platform
