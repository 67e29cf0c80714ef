#pragma once
// Names one agent of a NavCrowd: the slot it lives in and the generation of that slot when it
// was added. Removing the agent moves the slot's generation on, so the handle no longer
// matches, even once a new agent takes the slot. The default handle (all zero) is null:
// generation 0 is never live.

#include <cstdint>

namespace platform {

class NavAgentHandle {
public:
    constexpr NavAgentHandle() = default;

    constexpr bool isNull() const { return _generation == 0; }
    constexpr explicit operator bool() const { return !isNull(); }
    // Slot in the crowd's agent arrays; meaningful only while the handle is valid there.
    constexpr uint32_t index() const { return _index; }
    constexpr uint32_t generation() const { return _generation; }
    constexpr bool operator==(const NavAgentHandle&) const = default;

private:
    friend class NavCrowd;
    constexpr NavAgentHandle(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}

    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace platform
