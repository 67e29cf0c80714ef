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

Collider::~Collider() {
    if (PhysicsWorld* physics = _entry.physics()) PhysicsEngine::DropCollider(*physics, *this);
}

PhysicsShape Collider::worldShape() const {
    const Transform& t = object().transform();
    return ShapeAt(t.position(), t.rotation());
}

PhysicsShape Collider::ShapeAt(Vec3 origin, Quat rotation) const {
    Vec3 s = object().transform().lossyScale();
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Vec3 c = origin + rotation * center.Scale(s);
    switch (shape) {
        case ColliderShape::Sphere:
            return PhysicsShape::Sphere(c, std::fabs(radius) * std::max({s.x, s.y, s.z}));
        case ColliderShape::Capsule: {
            float r = std::fabs(radius) * std::max(s.x, s.z);
            float half = std::max(0.0f, std::fabs(height) * s.y * 0.5f - r);
            return PhysicsShape::Capsule(c, _upright ? Quat::Identity() : rotation, r, half);
        }
        case ColliderShape::Box: {
            Vec3 h = size.Scale(s) * 0.5f;
            return PhysicsShape::Box(c, rotation, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
        }
    }
    return PhysicsShape::Sphere(c, 0);
}

Bounds Collider::bounds() const {
    Bounds b;
    worldShape().Bounds(b.min, b.max);
    return b;
}

}  // namespace platform
