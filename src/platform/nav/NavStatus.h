#pragma once
// How a navigation call went: exactly one of success and failure, plus detail bits that say
// why it failed or how it succeeded. A partial path is a success: the destination lies near
// the mesh and the agent stands on it, but no route joins the two.

#include <cstdint>

namespace platform {

class NavStatus {
public:
    enum Detail : uint32_t {
        Partial = 1u << 0,             // success, with no route from the agent to its destination
        InvalidHandle = 1u << 1,       // null, or its agent removed (and the slot perhaps reused)
        NoMesh = 1u << 2,              // no mesh is attached
        DestinationOffMesh = 1u << 3,  // no mesh point within the snapping reach of the destination
        AgentOffMesh = 1u << 4,        // the agent (or the point it was placed at) is off the mesh
        NoDestination = 1u << 5,       // the agent was given none, or it was reset
    };

    static constexpr NavStatus Succeeded(uint32_t details = 0) { return NavStatus(kSuccess | details); }
    static constexpr NavStatus Failed(uint32_t details) { return NavStatus(kFailure | details); }

    // A default status is a failure with no detail: nothing was done.
    constexpr NavStatus() = default;

    constexpr bool succeeded() const { return (_bits & kSuccess) != 0; }
    constexpr bool failed() const { return (_bits & kFailure) != 0; }
    constexpr bool partial() const { return succeeded() && has(Partial); }
    // A success that is not partial: the agent has a route all the way.
    constexpr bool complete() const { return succeeded() && !has(Partial); }
    constexpr bool has(Detail d) const { return (_bits & d) != 0; }
    constexpr uint32_t bits() const { return _bits; }
    constexpr bool operator==(const NavStatus&) const = default;

private:
    static constexpr uint32_t kSuccess = 1u << 30;
    static constexpr uint32_t kFailure = 1u << 31;

    constexpr explicit NavStatus(uint32_t bits) : _bits(bits) {}

    uint32_t _bits = kFailure;
};

}  // namespace platform
