#pragma once
// A rigid body on a scene object. Dynamic bodies are moved by the physics and drive their
// object's transform; kinematic bodies follow their transform and are not moved by forces.
// The object's Collider (its first solid one) is the body's shape; without one the body is a
// small sphere. Switching isKinematic at run time works: a kinematic enemy made dynamic can be
// thrown by an explosion and, once made kinematic again, follows its transform from where it
// landed. Field changes take effect at the next physics step (or at once, before a velocity,
// force or explosion call on this body).

#include "platform/math/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

namespace platform {

class Rigidbody final : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;           // kg
    float drag = 0.0f;           // 1/s: with no force, speed decays as e^(-drag * t)
    float angularDrag = 0.05f;   // 1/s, the same for turning
    bool freezeRotationX = false;  // the physics never turns the body about these world axes
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;

    // Units/s. A kinematic body reports zero (it moves only with its transform) and ignores
    // a set velocity. A body not in the physics keeps the value until it joins.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // Newtons, pushing the body during the next physics step only; nothing for a kinematic body.
    void AddForce(Vec3 force);
    // Pushes the body away from `centre` by force * (1 - d / radius), d being the distance from
    // the centre to the body's position (nothing at radius or beyond). The push acts as a force
    // for the next physics step. upwardsModifier lowers the centre by that much for the
    // direction only, so the push lifts the body more.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0);

    bool inPhysics() const { return _entry.get() != nullptr; }

private:
    friend class PhysicsWorld;
    PhysicsLink<PhysicsWorld::BodyEntry> _entry;
    Vec3 _velocity;  // held while not in the physics
};

}  // namespace platform
