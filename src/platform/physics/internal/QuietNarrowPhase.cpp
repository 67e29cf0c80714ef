#include "platform/physics/internal/QuietNarrowPhase.h"

#include <algorithm>

namespace platform {

namespace {

// Past the contact breaking threshold, how far apart two shapes' bounds must stand: far above
// the rounding of the bounds and of the distances the algorithms work out, at any place in an
// arena.
constexpr btScalar kApartSlack = btScalar(0.05);

// The shapes our physics builds. Between two of them, Bullet's default configuration runs the
// sphere-sphere, the box-box or the convex-convex algorithm, the last without perturbed
// passes (none are asked for) and without clipping of polyhedral features (no shape has them).
bool KnownShape(const btCollisionShape& s) {
    const int type = s.getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// The manifold the pair's algorithm has made, when it has made exactly one.
const btPersistentManifold* OnlyManifold(btCollisionAlgorithm& algorithm) {
    // The algorithms of two known shapes list one manifold at the most; the buffer keeps the
    // question off the heap.
    btPersistentManifold* buffer[2];
    btManifoldArray manifolds;
    manifolds.initializeFromBuffer(buffer, 0, 2);
    algorithm.getAllContactManifolds(manifolds);
    return manifolds.size() == 1 ? manifolds[0] : nullptr;
}

}  // namespace

bool QuietNarrowPhase::Unchanged(const btBroadphasePair& pair, const btDispatcherInfo& info) {
    if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) return false;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionShape* shapeA = a->getCollisionShape();
    const btCollisionShape* shapeB = b->getCollisionShape();
    // Only these pairs' algorithms are known to keep nothing between calls: a compound's, for
    // one, drops its children's algorithms as their bounds part.
    if (!KnownShape(*shapeA) || !KnownShape(*shapeB)) return false;
    // The bounds first: most pairs that stand close touch, and are run without asking for
    // their manifold.
    btVector3 minA, maxA, minB, maxB;
    shapeA->getAabb(a->getWorldTransform(), minA, maxA);
    shapeB->getAabb(b->getWorldTransform(), minB, maxB);
    btScalar gap = std::max(minB.x() - maxA.x(), minA.x() - maxB.x());
    gap = std::max(gap, std::max(minB.y() - maxA.y(), minA.y() - maxB.y()));
    gap = std::max(gap, std::max(minB.z() - maxA.z(), minA.z() - maxB.z()));
    if (!(gap > kApartSlack)) return false;
    const btPersistentManifold* manifold = OnlyManifold(*pair.m_algorithm);
    return manifold && manifold->getNumContacts() == 0 &&
           gap > manifold->getContactBreakingThreshold() + kApartSlack;
}

void QuietNarrowPhase::Meet(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (Unchanged(pair, info)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace platform
