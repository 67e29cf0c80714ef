/*
 * Passes a body's calls to the physics world its link points to; while the link is empty, velocity
 * is kept in a field here and forces are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/internal/PhysicsEngine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

void Rigidbody::OnEnable() { PhysicsEngine::AddBody(world().physics(), *this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::RemoveBody(*physics, *this);
}

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::DropBody(*physics, *this);
}

Vec3 Rigidbody::velocity() const {
    PhysicsWorld* physics = _entry.physics();
    return physics ? PhysicsEngine::BodyVelocity(*physics, *this) : _velocity;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::SetBodyVelocity(*physics, *this, v);
    else _velocity = v;
}

void Rigidbody::AddForce(Vec3 force) {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::AddBodyForce(*physics, *this, force);
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier) {
    PhysicsWorld* physics = _entry.physics();
    // The negated test also turns away a NaN radius, which radius <= 0 would let through.
    if (!physics || !(radius > 0)) return;
    Vec3 p = transform().position();
    float d = Distance(p, centre);
    if (d >= radius) return;
    // For a body 3 units to the side of the centre, level with it, an upwardsModifier of 4 gives
    // 0.6 sideways and 0.8 up.
    Vec3 direction = (p - (centre - Vec3::Up() * upwardsModifier)).Normalized();
    if (direction.SqrLength() == 0) direction = Vec3::Up();  // at the very centre: straight up
    // d is measured from the unlowered centre: force 100, radius 4 and d 1 push with 75.
    PhysicsEngine::AddBodyForce(*physics, *this, direction * (force * (1.0f - d / radius)));
}

}  // namespace platform
