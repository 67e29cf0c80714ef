#pragma once
// One number for the state of a run, printed at its end so that two runs of the same build
// and recording can be compared: the scene, every live object's name, active flag and world
// position (in millimetres), every health value a component describes, the gold, Coin and
// Level, and every stored setting. Objects are taken in creation order, which is itself
// determined by the run, so equal hashes mean the same objects in the same order.

#include <cstdint>
#include <string>

namespace platform {
class World;
}

namespace app {

class StateHash {
public:
    static uint64_t Of(platform::World& world);
    // Sixteen hexadecimal digits, as printed.
    static std::string Text(uint64_t hash);
};

}  // namespace app
