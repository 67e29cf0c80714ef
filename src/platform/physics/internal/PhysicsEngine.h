#pragma once
// The physics calls that only the runtime's own parts make: the frame loop's step, colliders and
// bodies joining and leaving from their OnEnable/OnDisable, a collider's setters, a body's
// velocity and forces, and the character controller's sweeps. Game code reaches the physics
// through PhysicsWorld's queries and the components; scripts/check-layers fails a game file
// that includes this header.
// Each call is documented where PhysicsWorld declares it.

#include "platform/physics/PhysicsWorld.h"

namespace platform {

class PhysicsEngine {
public:
    // World::Step, phase 3 of the frame.
    static void Step(PhysicsWorld& p, float scaledDt) { p.Step(scaledDt); }
    static void SyncMoved(PhysicsWorld& p) { p.SyncMoved(); }

    static void AddCollider(PhysicsWorld& p, Collider& c) { p.AddCollider(c); }
    static void RemoveCollider(PhysicsWorld& p, Collider& c) { p.RemoveCollider(c); }
    static void DropCollider(PhysicsWorld& p, Collider& c) { p.DropCollider(c); }
    static void ColliderChanged(PhysicsWorld& p, Collider& c) { p.ColliderChanged(c); }
    static void AddBody(PhysicsWorld& p, Rigidbody& b) { p.AddBody(b); }
    static void RemoveBody(PhysicsWorld& p, Rigidbody& b) { p.RemoveBody(b); }
    static void DropBody(PhysicsWorld& p, Rigidbody& b) { p.DropBody(b); }

    static Vec3 BodyVelocity(PhysicsWorld& p, const Rigidbody& b) { return p.BodyVelocity(b); }
    static void SetBodyVelocity(PhysicsWorld& p, Rigidbody& b, Vec3 v) { p.SetBodyVelocity(b, v); }
    static void AddBodyForce(PhysicsWorld& p, Rigidbody& b, Vec3 force) { p.AddBodyForce(b, force); }

    static bool SweepCapsule(PhysicsWorld& p, const PhysicsShape& capsule, Vec3 motion, uint32_t layerMask,
                             const SceneObject& ignore, PhysicsWorld::SweepHit& hit) {
        return p.SweepCapsule(capsule, motion, layerMask, ignore, hit);
    }
    static bool RaycastSolid(PhysicsWorld& p, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                             const SceneObject& ignore, RaycastHit& hit) {
        return p.RaycastSolid(origin, direction, maxDistance, layerMask, ignore, hit);
    }
    static Vec3 ResolveCapsuleOverlaps(PhysicsWorld& p, PhysicsShape& capsule, float gap, uint32_t layerMask,
                                       const SceneObject& ignore) {
        return p.ResolveCapsuleOverlaps(capsule, gap, layerMask, ignore);
    }
};

}  // namespace platform
