#pragma once
// The physics of one world: Bullet behind our own types. It keeps every enabled collider on an
// active object (Collider, CharacterController) and every Rigidbody, steps the bodies, reports
// trigger entries and answers queries.
//
// Who calls it: World::Step calls Step once a frame (phase 3); components call Add/Remove from
// their OnEnable/OnDisable (both through internal/PhysicsEngine.h); game code calls the queries
// at any time. Transforms of objects with
// a body report their changes to WorldEngine::MovedBodies, and those bodies are synced before each
// query and each step, so a query always sees the placement game code set last.
//
// Bounds: whatever game code or a step does, what reaches Bullet and the trees lies within the
// world's bounds and is finite. An object placed outside them is taken in at their nearest
// point (NaN: their minimum); its transform is left as game code set it, except for a dynamic
// body, whose transform the physics writes: it is put back inside after each step, its motion
// out of the bounds stopped as if by a wall. Velocities and forces that are not finite are
// ignored.
//
// Layers: a query's mask has bit n set to take in the colliders of objects on layer n. Two
// layers may be set apart: then their colliders send each other no trigger entries (bodies
// still collide, and queries still see both).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
struct btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace platform {

class World;
class PhysicsWorld;
class ColliderGrid;
class ObjectEntryTable;
class PairSet;
class SceneObject;
class Collider;
class Rigidbody;
struct PhysicsShape;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;         // where the ray enters the collider
    Vec3 normal;        // unit surface normal there, facing the ray
    float distance = 0; // from the ray's origin, world units
};

// A component's pointer to its own entry in the physics. A copy of the component (a template
// instance) starts without one: it joins the physics when it is enabled.
template <class T>
class PhysicsLink {
public:
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    T* get() const { return _target; }
    PhysicsWorld* physics() const { return _physics; }
    void Set(T* target, PhysicsWorld* physics) {
        _target = target;
        _physics = physics;
    }
    void Reset() { Set(nullptr, nullptr); }

private:
    T* _target = nullptr;
    PhysicsWorld* _physics = nullptr;
};

class PhysicsWorld {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kLayers = 32;
    static constexpr bool IsLayer(int l) { return l >= 0 && l < kLayers; }
    // Longest internal step; a longer frame is cut into equal steps no longer than this.
    static constexpr float kMaxSubstep = 1.0f / 60.0f;
    // Most internal steps in one frame: a frame's bodies move at most kMaxSubsteps x
    // kMaxSubstep = 1/3 s, the longest frame the world's clock passes at a time scale of 1.
    // Scaled time beyond that (a high time scale) is dropped for the bodies, as real time
    // beyond 1/3 s is dropped for the whole frame.
    static constexpr int kMaxSubsteps = 20;

    // The physics' own records, defined in PhysicsWorld.cpp; named here so that components
    // can point at theirs.
    struct ColliderEntry;
    struct BodyEntry;
    struct Pair;
    // What a character controller's sweep touched first.
    struct SweepHit {
        float distance = 0;  // moved before touching, world units
        Vec3 normal;         // unit surface normal, facing the capsule
        Vec3 point;
        Collider* collider = nullptr;
    };

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Colliders whose shape meets the sphere (triggers included), sorted by their object's id
    // (creation order), then by the order they joined the physics. `out` is cleared first and
    // keeps its capacity, so a reused vector costs no allocation.
    void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<Collider*>& out);

    // The first collider a ray enters within maxDistance (direction need not be unit; a zero
    // direction hits nothing). Ties go to the lower object id. A ray that starts inside a
    // collider passes out of it without hitting it. Triggers only when asked.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 bool hitTriggers = false) {
        return CastRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, hit);
    }

    // World-space triangles (x, y, z per vertex; three indices a triangle, wound so that the
    // right-hand normal (v1 - v0) × (v2 - v0) faces out) of every solid collider on a static,
    // active object; for the navigation mesh at scene load. Boxes are exact; spheres and
    // capsules are given as their bounding boxes (capsules along their axis). Appends.
    void CollectStaticGeometry(std::vector<float>& verts, std::vector<int>& tris) const;

    Vec3 gravity() const { return _gravity; }  // units/s², (0, -9.81, 0) unless set
    void SetGravity(Vec3 g);

    // Whether trigger entries pass between layers a and b (0 to 31, either order). Every pair
    // meets unless something holds it apart; each hold is released by its holder, and the
    // pair meets again once no hold is left (two scenes' settings may overlap while one
    // replaces the other). Overlaps already under way are not ended.
    bool LayersMeet(int a, int b) const;
    void HoldLayersApart(int a, int b);
    void ReleaseLayersApart(int a, int b);

    // Entries held now: colliders in the physics (solid and trigger), bodies, and the records
    // of colliders that left, kept for reuse. A long run holds all three flat.
    size_t colliderCount() const { return _colliders.size(); }
    size_t bodyCount() const { return _bodies.size(); }
    size_t spareColliderCount() const { return _spareColliders.size(); }

    // Wall-clock seconds the last Step took, for the frame benchmarks and the window's report.
    double lastStepSeconds() const { return _stepSeconds; }

private:
    // The runtime's own calls: the frame loop's step, components joining and leaving, the
    // character controller's sweeps. Reached through PhysicsEngine (internal/PhysicsEngine.h),
    // which the game cannot include.
    friend class PhysicsEngine;

    // Phase 3 of the frame: takes in moved bodies and changed fields, steps the bodies by the
    // scaled step (in equal parts no longer than kMaxSubstep, at most kMaxSubsteps of them),
    // writes dynamic bodies back to their transforms, then sends trigger entries. A step of 0 (paused) moves nothing and
    // sends no entry; forces added meanwhile wait for the next step that advances time.
    //
    // Trigger entries: a pair (a trigger against any collider of another object) that began
    // to overlap in this step, not one that stays overlapped. Pairs are sent in order of the
    // lower object id of the pair, then the higher one; in each pair the object with the lower
    // id hears first. A collider that leaves the physics ends its overlaps, so coming back
    // into the same place enters again. A pair is skipped when, by its turn, either collider
    // is no longer enabled on an active object.
    void Step(float scaledDt);

    // Takes in the transforms game code changed since the last sync (WorldEngine::MovedBodies).
    void SyncMoved();
    // From Collider::OnEnable / OnDisable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    // From Rigidbody::OnEnable / OnDisable.
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    // From the destructors, for a component destroyed while still in the physics: its object
    // is being torn down, so nothing else of that object is looked at.
    void DropCollider(Collider& c);
    void DropBody(Rigidbody& b);
    // From Collider's setters, for a collider in this physics whose fields changed: listed once
    // until the next step takes its fields in, and taken off the list should it leave first.
    void ColliderChanged(Collider& c);
    // Rigidbody operations on a body in the physics; the body's fields are taken in first.
    Vec3 BodyVelocity(const Rigidbody& b);
    void SetBodyVelocity(Rigidbody& b, Vec3 v);
    void AddBodyForce(Rigidbody& b, Vec3 force);

    // Character controller support: a capsule (upright is not assumed: axis from rotation)
    // swept by `motion` against solid colliders on the mask, not counting `ignore` and its
    // descendants. On a hit: the distance moved before touching, the surface normal (facing
    // the capsule) and the collider.
    bool SweepCapsule(const PhysicsShape& capsule, Vec3 motion, uint32_t layerMask, const SceneObject& ignore,
                      SweepHit& hit);
    // A ray against solid colliders only, not counting `ignore` and its descendants.
    bool RaycastSolid(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, const SceneObject& ignore,
                      RaycastHit& hit) {
        return CastRay(origin, direction, maxDistance, layerMask, false, &ignore, hit);
    }
    // Moves `capsule` out of the solid colliders it overlaps, to `gap` from them; returns the
    // total move (zero when it was free).
    Vec3 ResolveCapsuleOverlaps(PhysicsShape& capsule, float gap, uint32_t layerMask, const SceneObject& ignore);

    struct TriggerEntry;
    struct SolidSize;
    struct PlacedBody;
    struct SweepCallback;
    struct BulletBox;

    bool CastRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                 const SceneObject* ignore, RaycastHit& hit);
    // fromFields: a step's sync, after the colliders' fields were taken in, which shapes each
    // moved collider from the fields kept in its entry.
    void SyncMovedList(bool skipDynamicBodies, bool fromFields);
    // A collider's solid as the physics takes it in: worldShape() when that lies within the
    // world's bounds and is finite, else the solid with its object taken in by the bounds'
    // nearest point, its rotation and sizes finite.
    PhysicsShape TakeShape(const Collider& c) const;
    // The same from the entry: from the fields last taken in, kept beside it, or from the
    // collider's fields as they are now (its object and uprightness are the entry's copies, so
    // that of the collider a query's sync reads the fields alone).
    PhysicsShape TakeShape(const ColliderEntry& e, bool fromFields) const;
    // A dynamic body found outside the world's bounds (or not finite) after a step: placed at
    // their nearest point, its motion out of them stopped. Gives the placement to write back.
    void PutBackInside(BodyEntry& b, const Bounds& box, Vec3& origin, Quat& rotation);
    // An object off the moved list, with the heads of its chains of entries (null for none).
    void SyncObject(SceneObject& o, ColliderEntry* colliders, BodyEntry* bodies, bool skipDynamicBodies,
                    bool fromFields);
    void PlaceBody(BodyEntry& b);
    void BuildBulletShape(ColliderEntry& e);
    void UpdateColliderEntry(ColliderEntry& e, bool fromFields);
    void TakeInColliderFields();
    void TakeInBodyChanges();
    void ArrangeObject(SceneObject& o);
    void RebuildBody(BodyEntry& b);
    void AttachSolid(ColliderEntry& e);
    // Bullet's bounds of a solid or kinematic body, widened (and stretched ahead of `moved`, its
    // last move) and refiled only once the object stands outside them. `built`: the solid its
    // Bullet shape was built for (null: read the shape); `held`: the bounds Bullet holds for it.
    // `at`: where the object stands now (a kinematic body's placement may not have reached Bullet).
    void KeepBulletBoundsAround(btCollisionObject& co, const btTransform& at, Vec3 moved, const SolidSize* built,
                                BulletBox& held);
    // Hands a kinematic body its pending placement, for Bullet's callbacks: the near callback
    // (MeetPair, for every pair Bullet's step looks at) and the sweeps' filter.
    static void PlacePending(const btCollisionObject& co);
    static void MeetPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void DetachSolid(ColliderEntry& e);
    void TakeInBodySettings(BodyEntry& b);
    ColliderEntry& TakeSpare(const Collider& c);
    void ReserveLayer(int layer);
    void EraseCollider(ColliderEntry& e);
    void EraseBody(BodyEntry& b);
    void ForgetMoved(SceneObject& o);
    bool ObjectHasEntries(const SceneObject& o) const;
    BodyEntry* FindBody(const SceneObject& o) const;
    void WriteBackDynamicBodies();
    void FindOverlapPairs();
    void SendTriggerEntries();
    // Colliders of the layers in the mask whose filed box meets [min, max], into _candidates.
    void QueryBox(Vec3 min, Vec3 max, uint32_t layerMask);
    ColliderGrid& Grid(int layer);
    void InsertLeaves(ColliderEntry& e);
    void RemoveLeaves(ColliderEntry& e);
    void AddTrigger(ColliderEntry& e);
    void RemoveTrigger(ColliderEntry& e);

    World& _world;
    Vec3 _gravity{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    // Our own grids of colliders' fattened bounds, one per layer, made when a layer is first
    // used: queries and trigger pairs start here, and layers set apart are never searched
    // against each other. The trigger lists hold each layer's triggers alone.
    std::array<std::unique_ptr<ColliderGrid>, kLayers> _grids;
    std::array<std::vector<ColliderEntry*>, kLayers> _triggers;
    std::array<uint16_t, kLayers * kLayers> _apartHolds{};  // [a * kLayers + b], kept symmetric

    // Each object with entries, with the chains of its collider and body entries.
    std::unique_ptr<ObjectEntryTable> _objects;
    // Every collider entry lives in one of these blocks, made a block at a time so that a crowd
    // growing by a few colliders a frame reaches the heap only once in a long while.
    std::vector<std::unique_ptr<ColliderEntry[]>> _entryBlocks;
    std::vector<ColliderEntry*> _freshColliders;  // of the blocks, never used yet
    size_t _madeColliders = 0;  // entries in all blocks
    std::vector<ColliderEntry*> _colliders;  // any order; entries know their index
    // Colliders whose setters changed a field since the last step, in any order (the step sorts
    // them by index); each entry knows its place here while listed.
    std::vector<ColliderEntry*> _changedColliders;
    std::vector<ColliderEntry*> _spareColliders;  // left the physics, reused by AddCollider
    std::vector<std::unique_ptr<BodyEntry>> _bodies;
    std::vector<BodyEntry*> _dynamicBodies;  // during a step: the dynamic ones, in _bodies' order
    uint64_t _nextSerial = 1;
    bool _pairsDirty = false;  // something moved, joined or changed since the last pair search

    // Pairs overlapping after the last search, and the set the next one fills.
    std::unique_ptr<PairSet> _overlapping, _nextOverlapping;
    std::vector<Pair> _newOverlaps;
    std::vector<TriggerEntry> _entries;
    std::vector<ColliderEntry*> _candidates;
    // The pair search's own: the boxes found near one cell's triggers.
    struct Nearby {
        Bounds box;
        ColliderEntry* entry;
    };
    std::vector<Nearby> _nearby;
    std::vector<uint32_t> _meeting;  // of a cell's triggers, those whose box meets one nearby
    double _stepSeconds = 0;
};

}  // namespace platform
