/*
 * Joins a collider to the physics and takes it out again, and builds its world-space solid on
 * demand from its fields and its object's current transform.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/PhysicsEngine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

void Collider::OnEnable() { PhysicsEngine::AddCollider(world().physics(), *this); }

void Collider::OnDisable() {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::RemoveCollider(*physics, *this);
}

// Follows the link without a check, so it may run only while the collider is linked; Change tests
// that first.
void Collider::ReportChange() { PhysicsEngine::ColliderChanged(*_entry.physics(), *this); }

// Covers destruction while the collider is still linked to a physics world.
Collider::~Collider() {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::DropCollider(*physics, *this);
}

PhysicsShape Collider::worldShape() const {
    const Transform& t = object().transform();
    return ShapeAt(t.position(), t.rotation());
}

PhysicsShape Collider::ShapeAt(Vec3 origin, Quat rotation) const {
    return ShapeOf(_shape, _center, _radius, _height, _size, _upright, object().transform().lossyScale(), origin, rotation);
}

Bounds Collider::bounds() const {
    Bounds b;
    worldShape().Bounds(b.min, b.max);
    return b;
}

}  // namespace platform
