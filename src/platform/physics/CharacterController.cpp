#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/PhysicsEngine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

constexpr int kSlideRounds = 4;
constexpr float kMinMove = 1e-6f;

// The part of `motion` that runs along every plane touched so far without going into any of
// them: along one plane if that clears the others, else along the crease of two, else nothing.
Vec3 ClipToPlanes(Vec3 motion, const Vec3* planes, int count) {
    constexpr float kInto = -1e-6f;
    for (int i = 0; i < count; ++i) {
        Vec3 v = motion - planes[i] * std::min(0.0f, motion.Dot(planes[i]));
        bool clear = true;
        for (int j = 0; j < count && clear; ++j)
            if (j != i && v.Dot(planes[j]) < kInto) clear = false;
        if (clear) return v;
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            Vec3 crease = planes[i].Cross(planes[j]).Normalized();
            Vec3 v = crease * motion.Dot(crease);
            bool clear = true;
            for (int k = 0; k < count && clear; ++k)
                if (k != i && k != j && v.Dot(planes[k]) < kInto) clear = false;
            if (clear) return v;
        }
    return {};
}

}  // namespace

CharacterController::CharacterController() {
    SetShape(ColliderShape::Capsule);
    _upright = true;
}

void CharacterController::SimpleMove(Vec3 horizontalVelocity) {
    if (!inPhysics()) return;
    float dt = world().time().dt;
    if (!(dt > 0)) {
        _velocity = {};
        return;
    }
    _fallSpeed += std::max(0.0f, -world().physics().gravity().y) * dt;
    Move({horizontalVelocity.x * dt, -_fallSpeed * dt, horizontalVelocity.z * dt});
    if (_grounded) _fallSpeed = 0;
}

void CharacterController::Move(Vec3 displacement) {
    if (!inPhysics()) return;
    PhysicsWorld& physics = world().physics();
    // The capsule walks within the world's bounds: placed outside them (NaN included) it starts
    // from their nearest point, a move that is not finite is none, and a move out of them ends
    // at their edge, so no sweep ever runs without limit.
    const Bounds& box = world().bounds();
    if (const Vec3 at = transform().position(); !box.Contains(at)) transform().SetPosition(box.Clamp(at));
    const Vec3 origin = transform().position();
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        displacement = {};
    else if (!box.Contains(origin + displacement))
        displacement = box.Clamp(origin + displacement) - origin;
    PhysicsEngine::SyncMoved(physics);
    PhysicsShape capsule = worldShape();
    const Vec3 start = capsule.centre;
    const float skin = std::max(skinWidth, 1e-4f);

    // Something may have moved into the capsule since the last move.
    PhysicsEngine::ResolveCapsuleOverlaps(physics, capsule, skin, collisionMask, object());

    bool ground = false;
    Vec3 horizontal{displacement.x, 0, displacement.z};
    if (horizontal.SqrLength() > kMinMove * kMinMove) Slide(physics, capsule, horizontal, true, ground);
    if (std::fabs(displacement.y) > kMinMove) Slide(physics, capsule, {0, displacement.y, 0}, false, ground);

    PhysicsEngine::ResolveCapsuleOverlaps(physics, capsule, skin, collisionMask, object());
    _grounded = ground || (displacement.y <= 0 && ProbeGround(physics, capsule));

    Vec3 moved = capsule.centre - start;
    if (moved.SqrLength() > 0) {
        Vec3 to = origin + moved;
        if (!box.Contains(to)) {
            to = box.Clamp(to);
            moved = to - origin;
        }
        transform().SetPosition(to);
    }
    float dt = world().time().dt;
    _velocity = dt > 0 ? moved / dt : Vec3{};
}

bool CharacterController::IsGround(PhysicsWorld& physics, const PhysicsShape& capsule,
                                   const PhysicsWorld::SweepHit& hit) {
    const float groundCos = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDegToRad);
    if (hit.normal.y >= groundCos) return true;
    // The lower half of the capsule on the edge of a ledge no higher than stepOffset: ground,
    // if just beyond the edge lies walkable ground (a steep slope has none: the probe starts
    // inside it). The capsule then rolls up over the edge.
    if (hit.normal.y <= 0.01f || stepOffset <= 0) return false;
    float feet = capsule.centre.y - capsule.halfSegment - capsule.radius;
    if (hit.point.y > feet + stepOffset) return false;
    Vec3 beyond = -Vec3{hit.normal.x, 0, hit.normal.z}.Normalized();
    constexpr float kReach = 0.02f, kAbove = 0.05f;
    RaycastHit below;
    return PhysicsEngine::RaycastSolid(physics, hit.point + beyond * kReach + Vec3::Up() * kAbove, -Vec3::Up(), 2 * kAbove,
                                collisionMask, object(), below) &&
           below.normal.y >= groundCos;
}

bool CharacterController::Slide(PhysicsWorld& physics, PhysicsShape& capsule, Vec3 motion, bool horizontal,
                                bool& hitGround) {
    const float skin = std::max(skinWidth, 1e-4f);
    Vec3 planes[kSlideRounds];
    int planeCount = 0;
    bool blocked = false;
    const Vec3 wanted = motion;
    Vec3 remaining = motion;
    for (int round = 0; round < kSlideRounds; ++round) {
        float length = remaining.Length();
        if (length < kMinMove) break;
        // Swept a skin further than the move, so that a surface just past the move's end still
        // leaves the skin between it and the capsule.
        Vec3 dir = remaining / length;
        PhysicsWorld::SweepHit hit;
        if (!PhysicsEngine::SweepCapsule(physics, capsule, dir * (length + skin), collisionMask, object(), hit) ||
            hit.distance - skin >= length) {
            capsule.centre += remaining;
            break;
        }
        float travel = std::clamp(hit.distance - skin, 0.0f, length);
        capsule.centre += dir * travel;
        Vec3 n = hit.normal;
        if (IsGround(physics, capsule, hit)) {
            hitGround = true;
        } else {
            blocked = true;
            // Walking into a steep surface: it acts as an upright wall, neither lifting the
            // capsule up it nor pressing it into the floor.
            if (horizontal) {
                Vec3 flat = Vec3{n.x, 0, n.z}.Normalized();
                if (flat.SqrLength() > 0) n = flat;
            }
        }
        planes[planeCount++] = n;
        remaining = ClipToPlanes(dir * (length - travel), planes, planeCount);
        // Never back up against the wanted move: that is what makes corners jitter.
        if (remaining.Dot(wanted) <= 0) break;
    }
    return blocked;
}

bool CharacterController::ProbeGround(PhysicsWorld& physics, const PhysicsShape& capsule) {
    const float skin = std::max(skinWidth, 1e-4f);
    PhysicsWorld::SweepHit hit;
    return PhysicsEngine::SweepCapsule(physics, capsule, {0, -(2 * skin + 0.005f), 0}, collisionMask, object(), hit) &&
           IsGround(physics, capsule, hit);
}

}  // namespace platform
