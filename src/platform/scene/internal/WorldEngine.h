#pragma once
// What the runtime's own parts see of the world beyond its public face: the list of moved
// bodies that the physics syncs, and the phase the frame is in. Game code never includes this
// (scripts/check-layers fails a game file that does).

#include <vector>

#include "platform/scene/World.h"

namespace platform {

class WorldEngine {
public:
    // Objects with a body whose transform changed since the physics last synced; filled by
    // SceneObject, emptied by the physics.
    static std::vector<SceneObject*>& MovedBodies(World& w) { return w._movedBodies; }
    // For guarding re-entrancy and for tests of the loop.
    static World::Phase Phase(const World& w) { return w._phase; }
};

}  // namespace platform
