#pragma once
// Bullet's narrow phase for one pair of its pair cache, passing over the pairs whose algorithm
// provably changes nothing. A blast throws a few bodies into a horde whose Bullet boxes are
// padded so they are refiled seldom: the cache then holds hundreds of pairs whose shapes stand
// well apart, and Bullet runs each one's algorithm (GJK, or a capsule's distance) every
// substep only to find no point.
//
// A pair is passed over when its algorithm has made its one manifold, the manifold holds no
// point, and the two shapes' own bounds at their current placements (margins included) stand
// apart by more than the manifold's contact breaking threshold and a slack. For the algorithms
// two of our shapes (spheres, boxes, capsules) get in Bullet's default configuration (sphere and
// sphere, box and box, convex and convex with its capsule cases), such a call adds no point (every point it could add is at least the shapes' distance
// deep, and the manifold takes none deeper than its threshold), refreshes nothing (an empty
// manifold is not refreshed) and keeps no other state between calls. A pair whose algorithm
// has not made its manifold yet still runs: the order in which manifolds are made is the
// order the solver meets them in.

#include <btBulletCollisionCommon.h>

namespace platform {

class QuietNarrowPhase {
public:
    // A near callback: Bullet's own, except for a pair that Unchanged passes over.
    static void Meet(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    // True when running the pair's algorithm now would leave every point and every state as
    // they are. Reads the objects' current world transforms.
    static bool Unchanged(const btBroadphasePair& pair, const btDispatcherInfo& info);
};

}  // namespace platform
