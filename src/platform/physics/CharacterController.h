#pragma once
// A walking capsule moved by game code (the player), colliding with solid colliders only. It
// is itself a solid, upright capsule collider: queries and triggers see it, bodies bump into it.
//
// Moves are swept: the capsule goes up to a surface (less the skin), the rest of the move is
// projected onto that surface, and so on for a few rounds, so it slides along walls, never ends
// inside one, and pushing into a corner leaves it where it is. Horizontal and vertical parts
// are swept one after the other. Surfaces steeper than slopeLimit count as walls. Colliders on
// its own object and below it never block it. It is not meant to carry a Rigidbody.
// It walks within the world's bounds: one placed outside them starts from their nearest point,
// and a move out of them ends at their edge.

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class CharacterController final : public Collider {
public:
    float skinWidth = 0.02f;   // gap kept to surfaces, world units
    float slopeLimit = 45.0f;  // degrees; a surface this steep or less is ground
    // Ledge edges up to this high above the feet count as ground, so walking into a low ledge
    // rolls the capsule up onto it (world units, 0 = never).
    float stepOffset = 0.3f;
    uint32_t collisionMask = PhysicsWorld::kAllLayers;  // layers of the colliders that block it

    CharacterController();
    CharacterController(const CharacterController&) = default;

    // Walks at a horizontal velocity (units/s; its y is ignored) for this frame's scaled step,
    // falling under gravity while not grounded. Call once a frame from Update.
    void SimpleMove(Vec3 horizontalVelocity);
    // Moves by a displacement (world units) with collisions; no gravity.
    void Move(Vec3 displacement);

    // Standing on ground after the last move.
    bool isGrounded() const { return _grounded; }
    // What the last move achieved, per second of the frame's scaled step (units/s).
    Vec3 velocity() const { return _velocity; }

private:
    // Sweeps and slides the capsule by `motion`; true when a wall (not ground) stopped part of it.
    bool Slide(PhysicsWorld& physics, PhysicsShape& capsule, Vec3 motion, bool horizontal, bool& hitGround);
    bool ProbeGround(PhysicsWorld& physics, const PhysicsShape& capsule);
    bool IsGround(PhysicsWorld& physics, const PhysicsShape& capsule, const PhysicsWorld::SweepHit& hit);

    float _fallSpeed = 0;  // units/s, downwards positive, under SimpleMove's gravity
    bool _grounded = false;
    Vec3 _velocity;
};

}  // namespace platform
