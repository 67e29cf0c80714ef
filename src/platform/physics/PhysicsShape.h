#pragma once
// A collider's solid in world space, with the exact tests the queries, the trigger entries and
// the character controller use. Bullet only prunes candidates (and simulates bodies); whether
// two shapes meet, where a ray enters, and how to push a capsule out are decided here, so the
// answers do not depend on Bullet's collision margins.

#include <cstdint>

#include "platform/math/Math.h"

namespace platform {

struct PhysicsShape {
    enum class Kind : uint8_t { Sphere, Capsule, Box };

    Kind kind = Kind::Sphere;
    Vec3 centre;            // world centre of the solid
    Quat rotation;          // box orientation; a capsule's axis is rotation * up
    Vec3 axis = Vec3::Up(); // capsule: unit axis, kept in step with rotation
    float radius = 0;       // sphere and capsule, world units
    float halfSegment = 0;  // capsule: half the distance between the two cap centres
    Vec3 halfExtents;       // box: half its size along its own axes

    static PhysicsShape Sphere(Vec3 centre, float radius);
    static PhysicsShape Capsule(Vec3 centre, Quat rotation, float radius, float halfSegment);
    static PhysicsShape Box(Vec3 centre, Quat rotation, Vec3 halfExtents);

    Vec3 segmentA() const { return centre - axis * halfSegment; }
    Vec3 segmentB() const { return centre + axis * halfSegment; }

    // World-aligned bounding box.
    void Bounds(Vec3& min, Vec3& max) const;
    // The point of the solid nearest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;
    bool OverlapsSphere(Vec3 centre, float radius) const;
    // True when the two solids share a point (touching counts).
    bool Overlaps(const PhysicsShape& other) const;
    // The entry of a ray (unit direction) within maxDistance. A ray that starts inside the
    // solid does not hit it, so a shot fired from inside its shooter's own collider goes out.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) const;
    // For a capsule from a to b of radius r that overlaps this solid by more than `tolerance`:
    // the shortest move that separates them (plus the tolerance). False when they are apart.
    bool CapsulePenetration(Vec3 a, Vec3 b, float r, float tolerance, Vec3& push) const;
};

// Closest points between segments p0-p1 and q0-q1; s and t are the parameters along each.
void ClosestPointsOnSegments(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1, float& s, float& t);
Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);

// Inline: every moved collider is shaped and bounded each frame.
inline PhysicsShape PhysicsShape::Sphere(Vec3 centre, float radius) {
    PhysicsShape s;
    s.kind = Kind::Sphere;
    s.centre = centre;
    s.radius = radius;
    return s;
}

inline PhysicsShape PhysicsShape::Capsule(Vec3 centre, Quat rotation, float radius, float halfSegment) {
    PhysicsShape s;
    s.kind = Kind::Capsule;
    s.centre = centre;
    s.rotation = rotation;
    s.axis = (rotation * Vec3::Up()).Normalized();
    s.radius = radius;
    s.halfSegment = halfSegment;
    return s;
}

inline PhysicsShape PhysicsShape::Box(Vec3 centre, Quat rotation, Vec3 halfExtents) {
    PhysicsShape s;
    s.kind = Kind::Box;
    s.centre = centre;
    s.rotation = rotation;
    s.halfExtents = halfExtents;
    return s;
}

inline void PhysicsShape::Bounds(Vec3& min, Vec3& max) const {
    switch (kind) {
        case Kind::Sphere:
            min = centre - Vec3{radius, radius, radius};
            max = centre + Vec3{radius, radius, radius};
            return;
        case Kind::Capsule: {
            Vec3 a = segmentA(), b = segmentB();
            min = Vec3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - Vec3{radius, radius, radius};
            max = Vec3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + Vec3{radius, radius, radius};
            return;
        }
        case Kind::Box: {
            Vec3 x = rotation * Vec3::Right(), y = rotation * Vec3::Up(), z = rotation * Vec3::Forward();
            Vec3 h = halfExtents;
            Vec3 e{std::fabs(x.x) * h.x + std::fabs(y.x) * h.y + std::fabs(z.x) * h.z,
                   std::fabs(x.y) * h.x + std::fabs(y.y) * h.y + std::fabs(z.y) * h.z,
                   std::fabs(x.z) * h.x + std::fabs(y.z) * h.y + std::fabs(z.z) * h.z};
            min = centre - e;
            max = centre + e;
            return;
        }
    }
}

}  // namespace platform
