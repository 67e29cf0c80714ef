#pragma once
// A solid or trigger volume on a scene object: a sphere, a capsule or a box, with the layer of
// its object. While enabled on an active object it takes part in the physics: queries see it,
// triggers report entries with it, bodies and character controllers collide with it when it is
// solid. A Rigidbody on the same object uses it as its shape.
//
// Scale: the object's lossy scale, taken as uniform where a shape cannot follow it exactly
// (a sphere takes the largest axis; a capsule takes the largest of x and z for its radius and
// y for its height); a box follows each axis.
//
// The fields are set through the setters, which report a change to the physics the collider is
// in: it takes in the changed colliders alone at the next physics step (or sooner, when the
// object moves). A collider outside the physics keeps its values, read when it joins. A Rigidbody
// takes the shape of its object's first solid collider; further colliders on that object are
// seen by queries and triggers only.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace platform {

enum class ColliderShape : uint8_t { Sphere, Capsule, Box };

// Content names the shapes.
template <>
struct EnumNames<ColliderShape> {
    static constexpr std::array<std::string_view, 3> names{"Sphere", "Capsule", "Box"};
};

class Collider : public Component {
public:
    ColliderShape shape() const { return _shape; }
    bool isTrigger() const { return _isTrigger; }  // reports entries instead of blocking
    Vec3 center() const { return _center; }        // local offset of the shape from the object's origin
    float radius() const { return _radius; }       // sphere and capsule, local units
    float height() const { return _height; }       // capsule: full height along its local y, caps included
    Vec3 size() const { return _size; }            // box: full size along its local axes

    // Any time, from game code, content loading and the console. Setting the value a field
    // holds reports nothing.
    void SetShape(ColliderShape shape) { Change(_shape, shape); }
    void SetTrigger(bool isTrigger) { Change(_isTrigger, isTrigger); }
    void SetCenter(Vec3 center) { Change(_center, center); }
    void SetRadius(float radius) { Change(_radius, radius); }
    void SetHeight(float height) { Change(_height, height); }
    void SetSize(Vec3 size) { Change(_size, size); }

    void OnEnable() override;    // joins the physics
    void OnDisable() override;   // leaves it, ending its overlaps
    ~Collider() override;

    // The shape's centre in world space.
    Vec3 worldCenter() const { return worldShape().centre; }
    // World-aligned bounds of the shape as placed now.
    Bounds bounds() const;
    // The solid in world space as placed now (the physics keeps its own copy, synced when the
    // object moves).
    PhysicsShape worldShape() const;
    // In the physics now (enabled on an active object in a world).
    bool inPhysics() const { return _entry.get() != nullptr; }

protected:
    // A character controller's capsule stays upright whatever the object's rotation.
    bool _upright = false;

private:
    friend class PhysicsWorld;
    template <class V>
    void Change(V& field, V value) {
        if (field == value) return;
        field = value;
        if (_entry.get()) ReportChange();
    }
    // Tells the physics the collider is in that its fields changed.
    void ReportChange();
    // The solid as it would be with its object's origin at `origin` turned by `rotation` (its
    // scale as now): the physics takes in an object placed outside the world's bounds this way.
    PhysicsShape ShapeAt(Vec3 origin, Quat rotation) const;
    // The solid of the given fields under the object's lossy scale and placement: the physics
    // keeps each collider's fields beside its entry and shapes a moved collider from them.
    static PhysicsShape ShapeOf(ColliderShape shape, Vec3 center, float radius, float height, Vec3 size, bool upright,
                                Vec3 scale, Vec3 origin, Quat rotation) {
        const Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        const Vec3 c = origin + rotation * center.Scale(s);
        switch (shape) {
            case ColliderShape::Sphere:
                return PhysicsShape::Sphere(c, std::fabs(radius) * std::max({s.x, s.y, s.z}));
            case ColliderShape::Capsule: {
                const float r = std::fabs(radius) * std::max(s.x, s.z);
                const float half = std::max(0.0f, std::fabs(height) * s.y * 0.5f - r);
                return PhysicsShape::Capsule(c, upright ? Quat::Identity() : rotation, r, half);
            }
            case ColliderShape::Box: {
                const Vec3 h = size.Scale(s) * 0.5f;
                return PhysicsShape::Box(c, rotation, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
            }
        }
        return PhysicsShape::Sphere(c, 0);
    }
    PhysicsLink<PhysicsWorld::ColliderEntry> _entry;

    // The fields start a cache line and fit in it: the sync of a moved collider before a query
    // shapes it from them, a line read apiece.
    alignas(64) ColliderShape _shape = ColliderShape::Sphere;
    bool _isTrigger = false;
    Vec3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    Vec3 _size = Vec3::One();
};

}  // namespace platform
