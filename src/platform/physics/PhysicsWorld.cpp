#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <type_traits>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <span>

#include "platform/math/Prefetch.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsMemory.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/AwakeDynamicsWorld.h"
#include "platform/physics/internal/ColliderGrid.h"
#include "platform/physics/internal/ObjectEntryTable.h"
#include "platform/physics/internal/PairSet.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/scene/internal/WorldEngine.h"

namespace platform {
namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

constexpr float kTreeMargin = 0.1f;      // fattening of filed boxes, so small moves do not refile
// A collider on the move has its box stretched ahead of it by this many of its last moves (at
// most kMaxLead metres), so that a bullet is refitted every few frames instead of every one.
constexpr float kLeadMoves = 4.0f;
constexpr float kMaxLead = 1.0f;
// A trigger sphere (a shot) flies straight, so its box is stretched twice as far, within a
// cell's width: it is refiled every eight frames or so instead of every five. The pairs found
// do not depend on the boxes, which only have to hold the shapes.
constexpr float kShotLeadMoves = 8.0f;
constexpr float kMaxShotLead = 1.5f;
// Of the shape bounds the pair search matches a trigger by: well within kTreeMargin, so that
// they lie inside its filed box.
constexpr float kTightMargin = 0.01f;
static_assert(kTightMargin < kTreeMargin);
// Nor does a shot's box, stretched as far as that, ever read as too loose for its shape: the
// most it can exceed the shape by, over the three axes, stays within the (1 + kMaxLead)
// allowed.
static_assert(3 * (2 * kTreeMargin) * (2 * kTreeMargin) + 2 * (2 * kTreeMargin) * 1.7321f * kMaxShotLead +
                  kMaxShotLead * kMaxShotLead <
              (1 + kMaxLead) * (1 + kMaxLead));
// Fattening of the bounds Bullet holds for solids and kinematic bodies, which we place: a
// walker is refiled in Bullet's broadphase every few metres instead of every frame. The bounds
// are stretched ahead of the move as well, by this many of its last moves (at most
// kMaxBulletLead metres): Bullet's pair search walks every box refiled in the last two steps
// against all the others, so a horde that is refiled seldom keeps that search small.
constexpr float kBulletMargin = 0.3f;
constexpr float kBulletLeadMoves = 8.0f;
constexpr float kMaxBulletLead = 1.0f;
constexpr float kFallbackRadius = 0.1f;  // shape of a body without a collider
constexpr float kBoxMargin = 0.01f;      // Bullet rounds box edges by this much
constexpr float kShapeTolerance = 1e-4f; // size changes below this keep the Bullet shape

uint32_t LayerBit(const SceneObject& o) {
    int l = o.layer();
    return PhysicsWorld::IsLayer(l) ? 1u << l : 0u;
}

// The physics looks through every component of each moved object each frame; these are
// pointer compares where a dynamic_cast would walk type information.
Collider* AsCollider(Component& c) {
    const void* key = c.typeKey();
    if (key == ComponentTypeKey<Collider>()) return static_cast<Collider*>(&c);
    if (key == ComponentTypeKey<CharacterController>()) return static_cast<CharacterController*>(&c);
    return nullptr;
}

// The grid an object's colliders live in; a layer outside 0..31 (which no mask takes in)
// shares the first.
int TreeLayerOf(const SceneObject& o) {
    int l = o.layer();
    return PhysicsWorld::IsLayer(l) ? l : 0;
}

struct ColliderFields {
    ColliderShape shape;
    bool isTrigger;
    Vec3 center;
    float radius, height;
    Vec3 size;
    bool operator==(const ColliderFields&) const = default;

    static ColliderFields Of(const Collider& c) {
        return {c.shape(), c.isTrigger(), c.center(), c.radius(), c.height(), c.size()};
    }
};

struct BodySettings {
    bool kinematic, gravity;
    float mass, drag, angularDrag;
    bool freezeX, freezeY, freezeZ;
    bool operator==(const BodySettings&) const = default;

    static BodySettings Of(const Rigidbody& b) {
        return {b.isKinematic, b.useGravity, b.mass, b.drag, b.angularDrag,
                b.freezeRotationX, b.freezeRotationY, b.freezeRotationZ};
    }
};

// A list (or grid, or pair set) with room for fewer than `count` takes room for twice as many,
// so that most later growths of the count find their room there already.
template <class List>
void KeepRoom(List& list, size_t count) {
    if (list.capacity() >= count) return;
    if constexpr (requires { list.Reserve(count); }) list.Reserve(2 * count);
    else list.reserve(2 * count);
}

Bounds FatVolume(const PhysicsShape& s) {
    Vec3 mn, mx;
    s.Bounds(mn, mx);
    Vec3 m{kTreeMargin, kTreeMargin, kTreeMargin};
    return {mn - m, mx + m};
}

bool Contains(const Bounds& outer, Vec3 mn, Vec3 mx) {
    return outer.min.x <= mn.x && outer.min.y <= mn.y && outer.min.z <= mn.z && outer.max.x >= mx.x &&
           outer.max.y >= mx.y && outer.max.z >= mx.z;
}

// Stretches the box ahead of a move: each axis's face on the side the collider is going to.
void Lead(Bounds& b, Vec3 lead) {
    (lead.x > 0 ? b.max.x : b.min.x) += lead.x;
    (lead.y > 0 ? b.max.y : b.min.y) += lead.y;
    (lead.z > 0 ? b.max.z : b.min.z) += lead.z;
}

// Bullet damping is a fraction lost per second: (1 - d)^t = e^(-drag t).
float DampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }


// Takes an object off the world's moved list. It stands there at most once and only while its
// flag says so: most that leave the physics (a shot coming home) have not moved since the last
// sync, and cost no look at the list. One that is on it has mostly just moved, so it is looked
// for from the end: a bullet leaving mid-frame costs a few compares, not the list.
void TakeOffMovedList(World& world, const SceneObject* o) {
    if (!o->onMovedList()) return;
    auto& moved = WorldEngine::MovedBodies(world);
    if (auto at = std::find(moved.rbegin(), moved.rend(), o); at != moved.rend()) moved.erase(std::next(at).base());
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Where the physics takes an object to stand: its origin kept within the world's bounds (NaN
// at their minimum) and a rotation that is not finite taken as none, so that neither Bullet
// nor the trees meet a coordinate without limit. True when that is its transform as it is.
// The usual answer costs one branch, as in TakeShape.
bool TakeIn(const SceneObject& o, const Bounds& box, Vec3& origin, Quat& rotation) {
    const Transform& t = o.transform();
    origin = t.position();
    rotation = t.rotation();
    const bool inside = (origin.x >= box.min.x) & (origin.x <= box.max.x) & (origin.y >= box.min.y) &
                        (origin.y <= box.max.y) & (origin.z >= box.min.z) & (origin.z <= box.max.z);
    const bool turned = std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w);
    if (inside & turned) [[likely]]
        return true;
    origin = box.Clamp(origin);
    if (!Finite(rotation)) rotation = Quat::Identity();
    return false;
}

// The shape's centre and rotation in its object's own frame (what a body needs), the object
// taken in as TakeIn has it.
void LocalPlacement(const PhysicsShape& s, const SceneObject& o, const Bounds& box, Vec3& offset, Quat& rotation) {
    Vec3 origin;
    Quat turn;
    TakeIn(o, box, origin, turn);
    Quat inv = turn.Inverse();
    offset = inv * (s.centre - origin);
    rotation = (inv * s.rotation).Normalized();
}

}  // namespace

// The bounds Bullet holds for one of its objects that we place, as we last gave them (or read
// them once after it joined Bullet): Bullet leaves a sleeping object's bounds to us, so the check
// of each placement need not read Bullet's copy.
struct PhysicsWorld::BulletBox {
    Bounds box;
    bool known = false;
};

// The size a Bullet copy of a solid was built for: all of the solid that the copy depends on.
struct PhysicsWorld::SolidSize {
    PhysicsShape::Kind kind = PhysicsShape::Kind::Sphere;
    float radius = -1, halfSegment = 0;  // a radius below zero: no copy built, no solid matches
    Vec3 halfExtents;
    static SolidSize Of(const PhysicsShape& s) { return {s.kind, s.radius, s.halfSegment, s.halfExtents}; }

    // Whether the copy still serves s: the same kind, and the sizes that kind has within
    // kShapeTolerance, below which a change keeps the copy.
    bool Fits(const PhysicsShape& s) const {
        if (s.kind != kind) return false;
        auto near = [](float x, float y) { return std::fabs(x - y) <= kShapeTolerance; };
        switch (kind) {
            case PhysicsShape::Kind::Sphere: return near(s.radius, radius);
            case PhysicsShape::Kind::Capsule: return near(s.radius, radius) && near(s.halfSegment, halfSegment);
            case PhysicsShape::Kind::Box:
                return near(s.halfExtents.x, halfExtents.x) && near(s.halfExtents.y, halfExtents.y) &&
                       near(s.halfExtents.z, halfExtents.z);
        }
        return false;
    }
    // Whether a copy built for this size serves another solid as it is: a spare entry's copy
    // taken over by a collider joining.
    bool Is(const PhysicsShape& s) const {
        constexpr float kSame = 1e-6f;
        return kind == s.kind && std::fabs(radius - s.radius) < kSame && std::fabs(halfSegment - s.halfSegment) < kSame &&
               (halfExtents - s.halfExtents).SqrLength() < kSame * kSame;
    }
    // A box that holds the bounds Bullet gives a copy of this size at `t`: its own sum over the
    // turned half extents, widened by far more than the rounding of either sum. The usual
    // placement, well inside the bounds held, is settled by this without reading Bullet's shape.
    Bounds OuterBulletBounds(const btTransform& t) const {
        btVector3 h(0, 0, 0);
        switch (kind) {
            case PhysicsShape::Kind::Sphere: {
                const float r = std::max(radius, 1e-3f);
                h = {r, r, r};
                break;
            }
            case PhysicsShape::Kind::Capsule: {
                const float r = std::max(radius, 1e-3f);
                h = {r, r + halfSegment, r};
                break;
            }
            case PhysicsShape::Kind::Box:
                h = {std::max(halfExtents.x, 1e-3f), std::max(halfExtents.y, 1e-3f), std::max(halfExtents.z, 1e-3f)};
                break;
        }
        const btMatrix3x3 turn = t.getBasis().absolute();
        btVector3 extent = h.dot3(turn[0], turn[1], turn[2]);
        const btVector3& o = t.getOrigin();
        const float slack = 1e-3f + 1e-5f * (std::fabs(o.x()) + std::fabs(o.y()) + std::fabs(o.z()) + extent.x() +
                                             extent.y() + extent.z());
        extent += btVector3(slack, slack, slack);
        return {FromBt(o - extent), FromBt(o + extent)};
    }
};

// A crowded frame syncs thousands of moved colliders scattered over the heap: all that a sync
// reads lies in the entry's first three cache lines (the entry starts a line), and what only
// joining, leaving and rebuilding read comes after them. The pair search reads the first two
// alone: the first line for whose collider it is and what it is, the second for its shape.
struct alignas(64) PhysicsWorld::ColliderEntry {
    SceneObject* object = nullptr;
    uint64_t serial = 0;        // unique per joining: a collider that leaves and comes back is new
    // The collider's fields as last taken in, which a step's sync shapes the collider from: the
    // step takes in changed fields first, so the sync of a moved collider never reads it.
    ColliderFields fields{};
    uint32_t objectId = 0;
    int item = -1;              // in _grids[treeLayer]
    uint8_t treeLayer = 0;      // whose grid holds its box
    bool onBodyObject = false;  // its object has a body (kept by ArrangeObject)
    bool upright = false;       // a character controller's capsule: upright whatever the rotation
    bool hasSolid = false;      // `solid` is there
    PhysicsShape shape;     // world space, as last synced (its centre is where the next sync moves from)
    ColliderEntry* nextOnObject = nullptr;  // the object's next collider in the physics
    Bounds filed;           // the box its grid holds, kept here so a sync need not read the grid
    SolidSize builtFor;     // the size Bullet's copy of the solid was built for

    Collider* collider = nullptr;
    // Stands in the dynamics world for a solid collider on an object without a body.
    std::unique_ptr<btCollisionObject> solid;
    BulletBox solidBox;     // of `solid`
    int triggerSlot = -1;   // in _triggers[treeLayer], while a trigger
    int changedSlot = -1;   // in _changedColliders, while listed there
    size_t index = 0;       // in _colliders
    // Bullet's copy of the solid, centred on its own origin.
    std::unique_ptr<btConvexShape> convex;
    Vec3 builtOffset;
    Quat builtRotation;
    int shapeVersion = 0;
};

namespace {
// The lines of an entry that a sync reads and writes.
constexpr size_t kHotEntryBytes = 192;
static_assert(offsetof(PhysicsWorld::ColliderEntry, builtFor) + sizeof(PhysicsWorld::ColliderEntry::builtFor) <=
              kHotEntryBytes);
// The lines of an entry that the pair search reads.
constexpr size_t kPairEntryBytes = 128;
static_assert(offsetof(PhysicsWorld::ColliderEntry, shape) == 64 &&
              offsetof(PhysicsWorld::ColliderEntry, shape) + sizeof(PhysicsWorld::ColliderEntry::shape) <=
                  kPairEntryBytes);
}  // namespace

// Like a collider entry, all that a sync of a moved body reads lies in its first four cache
// lines, and what only building, removing and thrown bodies read comes after them.
struct alignas(64) PhysicsWorld::BodyEntry {
    Rigidbody* body = nullptr;
    SceneObject* object = nullptr;
    BodyEntry* nextOnObject = nullptr;  // another body of the same object, if any
    std::unique_ptr<btRigidBody> rb;
    ColliderEntry* shapeSource = nullptr;
    int shapeVersion = -1;
    bool placementPending = false;  // see `placed`
    BodySettings applied{};
    BulletBox rbBox;  // of `rb`, while kinematic
    btTransform shapeOffset = btTransform::getIdentity();  // the body's origin in its object's frame
    // Where a kinematic body was last placed. Bullet reads a kinematic body only where a thrown
    // body meets it or a sweep looks at it, so it is handed the placement then (PlacePending)
    // rather than each time a walking horde is synced.
    btTransform placed = btTransform::getIdentity();

    size_t index = 0;  // in _bodies
    std::unique_ptr<btSphereShape> fallback;
    Vec3 startVelocity;  // for the first build
    Vec3 pendingForce;   // newtons, for the next step
    bool dynamic() const { return rb && !applied.kinematic; }
    // Where the body stands for its object's current placement, taken in within the box.
    btTransform placement(const Bounds& box) const {
        Vec3 origin;
        Quat rotation;
        TakeIn(*object, box, origin, rotation);
        return btTransform(ToBt(rotation), ToBt(origin)) * shapeOffset;
    }
};

namespace {
constexpr size_t kHotBodyBytes = 256;
static_assert(offsetof(PhysicsWorld::BodyEntry, placed) + sizeof(PhysicsWorld::BodyEntry::placed) <= kHotBodyBytes);
}  // namespace

// Each body we give Bullet, so that its callbacks find the entry of a body they look at.
struct PhysicsWorld::PlacedBody final : btRigidBody {
    PlacedBody(const btRigidBodyConstructionInfo& info, BodyEntry& e) : btRigidBody(info), entry(&e) {}
    BodyEntry* entry;
};

struct PhysicsWorld::Pair {
    uint64_t lo, hi;  // serials, lo < hi
    ColliderEntry* a;  // only valid while the pairs are being found
    ColliderEntry* b;
};

struct PhysicsWorld::TriggerEntry {
    uint32_t firstId, secondId;
    uint64_t firstSerial, secondSerial;
    Ref<Collider> first, second;  // first is on the object with the lower id
};

// --- Life -------------------------------------------------------------------------------

namespace {
// Bullet's solver keeps its working arrays from step to step and grows each to every new high.
// A horde thrown by blasts reaches a new high of bodies and contacts every few frames, each
// growth a trip to the heap in the middle of a fight, so they are made this large at the start.
constexpr int kSolverBodies = 512;
constexpr int kSolverContacts = 2048;

class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        m_tmpSolverBodyPool.reserve(kSolverBodies);
        m_tmpSolverContactConstraintPool.reserve(kSolverContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kSolverContacts);
        m_orderTmpConstraintPool.reserve(kSolverContacts);
        m_orderFrictionConstraintPool.reserve(2 * kSolverContacts);
    }
};

// The dispatcher's list of contact manifolds grows the same way, one thrown body at a time.
class PresizedDispatcher final : public btCollisionDispatcher {
public:
    explicit PresizedDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
        m_manifoldsPtr.reserve(kSolverContacts);
    }
};

// Bullet's pair cache sizes its hash table to its list of pairs and grows both together, only
// as pairs are added. Pairs between stand-in proxies, added and removed at once, leave both
// with room for kSolverContacts pairs; a pair is found and kept in the same order whatever
// the table's size.
void PresizePairCache(btOverlappingPairCache& cache) {
    constexpr int kProxies = 92;  // 92 * 91 / 2 pairs, past kSolverContacts
    static_assert(kProxies * (kProxies - 1) / 2 >= 2 * kSolverContacts);
    std::vector<btBroadphaseProxy> proxies(kProxies);
    for (int i = 0; i < kProxies; ++i) {
        btBroadphaseProxy& p = proxies[static_cast<size_t>(i)];
        p.m_uniqueId = -1 - i;
        p.m_collisionFilterGroup = p.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    for (int i = 0; i < kProxies; ++i)
        for (int j = i + 1; j < kProxies; ++j) cache.addOverlappingPair(&proxies[i], &proxies[j]);
    for (int i = 0; i < kProxies; ++i)
        for (int j = i + 1; j < kProxies; ++j) cache.removeOverlappingPair(&proxies[i], &proxies[j], nullptr);
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : _world(world),
      _objects(std::make_unique<ObjectEntryTable>()),
      _overlapping(std::make_unique<PairSet>()),
      _nextOverlapping(std::make_unique<PairSet>()) {
    PhysicsMemory::Install();
    // Blocks grow with the log of the crowd: a list of this many serves hordes far past any level.
    _entryBlocks.reserve(64);
    // Contacts come and go by the thousand when a blast throws a horde; pools this deep keep
    // Bullet from falling back to the heap for each new contact.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    _configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
    _dispatcher = std::make_unique<PresizedDispatcher>(_configuration.get());
    _dispatcher->setNearCallback(&PhysicsWorld::MeetPair);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    btDbvtBroadphase* broadphase = _broadphase.get();
    // Pairs are looked for once, when Bullet steps, not each time a body is placed: a horde of
    // kinematic enemies is placed every frame, and Bullet only steps while something is
    // thrown, so searching at each placement cost a tree walk per enemy for pairs nothing used.
    broadphase->m_deferedcollide = true;
    _solver = std::make_unique<PresizedSolver>();
    // Bullet's step walks only the bodies that can move, not the sleeping horde beside them.
    _dynamics = std::make_unique<AwakeDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                     _configuration.get());
    _dynamics->setGravity(ToBt(_gravity));
    PresizePairCache(*_broadphase->getOverlappingPairCache());
    // The islands' working list, one element per moving body, made as large as the solver's.
    _dynamics->getSimulationIslandManager()->getUnionFind().allocate(kSolverBodies);
    _dynamicBodies.reserve(kSolverBodies);
    // Colliders that do not move are left asleep and their bounds are updated by us when they
    // do, so a step costs nothing for the still ones.
    _dynamics->setForceUpdateAllAabbs(false);
}

ColliderGrid& PhysicsWorld::Grid(int layer) {
    auto& g = _grids[static_cast<size_t>(layer)];
    if (!g) {
        g = std::make_unique<ColliderGrid>();
        ReserveLayer(layer);
    }
    return *g;
}

void PhysicsWorld::ReserveLayer(int layer) {
    // A layer can hold every collider made: its grid and trigger list take room for twice as
    // many, so that a layer filling up in a warm level (shots, as more shooters fire) reaches
    // the heap only when the blocks of entries have doubled.
    KeepRoom(*_grids[static_cast<size_t>(layer)], _madeColliders);
    KeepRoom(_triggers[static_cast<size_t>(layer)], _madeColliders);
}

bool PhysicsWorld::LayersMeet(int a, int b) const {
    if (!IsLayer(a) || !IsLayer(b)) return true;
    return _apartHolds[static_cast<size_t>(a * kLayers + b)] == 0;
}

void PhysicsWorld::HoldLayersApart(int a, int b) {
    if (!IsLayer(a) || !IsLayer(b)) return;
    ++_apartHolds[static_cast<size_t>(a * kLayers + b)];
    if (a != b) ++_apartHolds[static_cast<size_t>(b * kLayers + a)];
}

void PhysicsWorld::ReleaseLayersApart(int a, int b) {
    if (!IsLayer(a) || !IsLayer(b) || _apartHolds[static_cast<size_t>(a * kLayers + b)] == 0) return;
    --_apartHolds[static_cast<size_t>(a * kLayers + b)];
    if (a != b) --_apartHolds[static_cast<size_t>(b * kLayers + a)];
    // Pairs that meet again are found at the next search; the ones already overlapping then
    // enter, as they would have had they just come together.
    _pairsDirty = true;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : _bodies) {
        if (b->rb) _dynamics->removeRigidBody(b->rb.get());
        b->body->_entry.Reset();
    }
    _bodies.clear();
    for (auto& e : _colliders) {
        if (e->solid) _dynamics->removeCollisionObject(e->solid.get());
        e->collider->_entry.Reset();
    }
    _colliders.clear();
    _changedColliders.clear();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    _gravity = g;
    _dynamics->setGravity(ToBt(g));
}

// --- Colliders ----------------------------------------------------------------------------

namespace {
constexpr int kSpareSearch = 32;  // spares looked at for one of the same kind before any is taken
constexpr size_t kFirstBlock = 64;  // collider entries made at once, at the least

// The solid that `at` gives for an object's placement, taken in by the world's bounds as
// TakeShape has it.
template <class ShapeAt>
PhysicsShape TakeShapeOf(const SceneObject& o, const Bounds& box, ShapeAt&& at) {
    // Every moved collider comes through here each frame, so the usual answer costs one branch:
    // the comparisons are combined with '&', and a sum is finite only when every term is.
    const Transform& t = o.transform();
    PhysicsShape s = at(t.position(), t.rotation());
    const bool inside = (s.centre.x >= box.min.x) & (s.centre.x <= box.max.x) & (s.centre.y >= box.min.y) &
                        (s.centre.y <= box.max.y) & (s.centre.z >= box.min.z) & (s.centre.z <= box.max.z);
    const float sum = s.rotation.x + s.rotation.y + s.rotation.z + s.rotation.w + s.radius + s.halfSegment +
                      s.halfExtents.x + s.halfExtents.y + s.halfExtents.z;
    if (inside & std::isfinite(sum)) [[likely]]
        return s;
    Vec3 origin;
    Quat rotation;
    TakeIn(o, box, origin, rotation);
    s = at(origin, rotation);
    // A scale without limit gives sizes without limit: such a solid shrinks to its origin.
    if (!Finite(s.centre)) s.centre = origin;
    auto size = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    s.radius = size(s.radius);
    s.halfSegment = size(s.halfSegment);
    s.halfExtents = {size(s.halfExtents.x), size(s.halfExtents.y), size(s.halfExtents.z)};
    return s;
}
}  // namespace

PhysicsShape PhysicsWorld::TakeShape(const Collider& c) const {
    return TakeShapeOf(c.object(), _world.bounds(), [&c](Vec3 origin, Quat rotation) { return c.ShapeAt(origin, rotation); });
}

PhysicsShape PhysicsWorld::TakeShape(const ColliderEntry& e, bool fromFields) const {
    const Transform& t = e.object->transform();
    const ColliderFields f = fromFields ? e.fields : ColliderFields::Of(*e.collider);
    return TakeShapeOf(*e.object, _world.bounds(), [&](Vec3 origin, Quat rotation) {
        return Collider::ShapeOf(f.shape, f.center, f.radius, f.height, f.size, e.upright, t.lossyScale(), origin,
                                 rotation);
    });
}

PhysicsWorld::ColliderEntry& PhysicsWorld::TakeSpare(const Collider& c) {
    if (_spareColliders.empty()) {
        if (_freshColliders.empty()) {
            // A block an eighth of the colliders held (at least kFirstBlock): the count of
            // blocks grows with the log of the crowd.
            const size_t count = std::max(kFirstBlock, _colliders.size() / 8);
            _entryBlocks.push_back(std::make_unique<ColliderEntry[]>(count));
            if (_freshColliders.capacity() < count) _freshColliders.reserve(2 * count);
            for (size_t i = count; i-- > 0;) _freshColliders.push_back(&_entryBlocks.back()[i]);
            // No list of entries can hold more than were made. One that has room for fewer
            // takes room for twice as many, so that most blocks made later find their room
            // there already: a level whose crowd creeps up reaches the heap for a block alone.
            _madeColliders += count;
            KeepRoom(_colliders, _madeColliders);
            KeepRoom(_changedColliders, _madeColliders);
            KeepRoom(_spareColliders, _madeColliders);
            // The pair search gets room for a pair per collider made: a horde that packs closer
            // as it walks finds more pairs frame by frame, and reaches the heap for them only
            // past that.
            KeepRoom(_newOverlaps, _madeColliders);
            KeepRoom(_entries, _madeColliders);
            KeepRoom(_nearby, _madeColliders);
            KeepRoom(_meeting, _madeColliders);
            KeepRoom(*_overlapping, _madeColliders);
            KeepRoom(*_nextOverlapping, _madeColliders);
            for (int layer = 0; layer < kLayers; ++layer)
                if (_grids[static_cast<size_t>(layer)]) ReserveLayer(layer);
        }
        ColliderEntry& fresh = *_freshColliders.back();
        _freshColliders.pop_back();
        return fresh;
    }
    // A solid takes one of the same kind and size, which keeps its Bullet shape; a trigger,
    // which needs none, takes the spare that left last.
    size_t pick = _spareColliders.size() - 1;
    if (!c.isTrigger()) {
        const PhysicsShape wanted = TakeShape(c);
        for (size_t n = 0; n < _spareColliders.size() && n < kSpareSearch; ++n) {
            const ColliderEntry& s = *_spareColliders[_spareColliders.size() - 1 - n];
            if (s.convex && s.builtFor.Is(wanted)) {
                pick = _spareColliders.size() - 1 - n;
                break;
            }
        }
    }
    ColliderEntry& e = *_spareColliders[pick];
    _spareColliders[pick] = _spareColliders.back();
    _spareColliders.pop_back();
    return e;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._entry.get()) return;
    // A pooled object (a bullet) joins and leaves all the time: its entry and Bullet shape are
    // taken back from the spares, and the grids' items are reused from their free
    // lists, so that joining allocates nothing once warm.
    ColliderEntry& e = TakeSpare(c);
    e.collider = &c;
    e.object = &c.object();
    e.serial = _nextSerial++;
    e.objectId = c.object().id();
    e.index = _colliders.size();
    e.fields = ColliderFields::Of(c);
    e.upright = c._upright;
    e.shape = TakeShape(c);
    e.onBodyObject = false;
    if (e.fields.isTrigger) {
        // A trigger stands for nothing in Bullet and needs no Bullet shape: a pooled shot
        // joining would otherwise build one whenever the spare it took was of another size.
        // Marked as built for no size, it gets one once it is made solid.
        e.builtFor = SolidSize{};
    } else if (e.convex && e.builtFor.Is(e.shape)) {
        e.builtFor = SolidSize::Of(e.shape);
        LocalPlacement(e.shape, *e.object, _world.bounds(), e.builtOffset, e.builtRotation);
        ++e.shapeVersion;
    } else {
        BuildBulletShape(e);
    }
    InsertLeaves(e);
    ObjectEntryTable::Record& record = _objects->Add(*e.object);
    e.nextOnObject = record.firstCollider;
    record.firstCollider = &e;
    c._entry.Set(&e, this);
    _colliders.push_back(&e);
    _pairsDirty = true;
    c.object().SetHasBody(true);
    ArrangeObject(c.object());
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderEntry* e = c._entry.get();
    if (!e) return;
    c._entry.Reset();
    SceneObject& o = *e->object;
    // A body that used this shape takes another (or its fallback) before the shape goes.
    if (BodyEntry* b = FindBody(o); b && b->shapeSource == e) ArrangeObject(o);
    EraseCollider(*e);
    if (!ObjectHasEntries(o)) ForgetMoved(o);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderEntry* e = c._entry.get();
    if (!e || e->changedSlot >= 0) return;
    e->changedSlot = static_cast<int>(_changedColliders.size());
    _changedColliders.push_back(e);
}

void PhysicsWorld::DropCollider(Collider& c) {
    ColliderEntry* e = c._entry.get();
    if (!e) return;
    c._entry.Reset();
    for (auto& b : _bodies)
        if (b->shapeSource == e) {
            if (b->rb) _dynamics->removeRigidBody(b->rb.get());
            b->rb.reset();
            b->shapeSource = nullptr;
        }
    SceneObject* o = e->object;
    EraseCollider(*e);
    TakeOffMovedList(_world, o);
}

namespace {
// Removes entry `i` of a list of entries that know their place in it (`place`), in constant
// time: the last entry takes its place.
template <class Entries, class Place>
void SwapRemove(Entries& list, size_t i, Place place) {
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        auto& at = (*list[i]).*place;
        at = static_cast<std::remove_reference_t<decltype(at)>>(i);
    }
    list.pop_back();
}
}  // namespace

void PhysicsWorld::EraseCollider(ColliderEntry& e) {
    // Its pairs end with it: serials are never reused, so a pair of the old list that names it
    // can never match a new pair, and the next search drops it. Scanning the list here instead
    // made every bullet returning to its pool cost the whole list.
    DetachSolid(e);
    RemoveLeaves(e);
    if (ObjectEntryTable::Record* record = _objects->Find(*e.object)) {
        ColliderEntry** link = &record->firstCollider;
        while (*link && *link != &e) link = &(*link)->nextOnObject;
        if (*link) *link = e.nextOnObject;
        if (!record->firstCollider && !record->body) _objects->Remove(*e.object);
    }
    e.nextOnObject = nullptr;
    e.collider = nullptr;
    e.object = nullptr;
    // A change it reported goes with it: the list names only colliders still in the physics.
    if (e.changedSlot >= 0) {
        SwapRemove(_changedColliders, static_cast<size_t>(e.changedSlot), &ColliderEntry::changedSlot);
        e.changedSlot = -1;
    }
    SwapRemove(_colliders, e.index, &ColliderEntry::index);
    _spareColliders.push_back(&e);
}

void PhysicsWorld::InsertLeaves(ColliderEntry& e) {
    e.treeLayer = static_cast<uint8_t>(TreeLayerOf(*e.object));
    e.filed = FatVolume(e.shape);
    e.item = Grid(e.treeLayer).Insert(e.filed, &e);
    if (e.fields.isTrigger) AddTrigger(e);
}

void PhysicsWorld::RemoveLeaves(ColliderEntry& e) {
    Grid(e.treeLayer).Remove(e.item);
    RemoveTrigger(e);
    e.item = -1;
}

void PhysicsWorld::AddTrigger(ColliderEntry& e) {
    if (e.triggerSlot >= 0) return;
    auto& list = _triggers[static_cast<size_t>(e.treeLayer)];
    e.triggerSlot = static_cast<int>(list.size());
    list.push_back(&e);
    Grid(e.treeLayer).SetMarked(e.item, true);
}

void PhysicsWorld::RemoveTrigger(ColliderEntry& e) {
    if (e.triggerSlot < 0) return;
    SwapRemove(_triggers[static_cast<size_t>(e.treeLayer)], static_cast<size_t>(e.triggerSlot),
               &ColliderEntry::triggerSlot);
    e.triggerSlot = -1;
    if (e.item >= 0) Grid(e.treeLayer).SetMarked(e.item, false);
}

void PhysicsWorld::BuildBulletShape(ColliderEntry& e) {
    const PhysicsShape& s = e.shape;
    switch (s.kind) {
        case PhysicsShape::Kind::Sphere:
            e.convex = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
            break;
        case PhysicsShape::Kind::Capsule:
            e.convex = std::make_unique<btCapsuleShape>(std::max(s.radius, 1e-3f), 2 * s.halfSegment);
            break;
        case PhysicsShape::Kind::Box: {
            Vec3 h = s.halfExtents;
            float smallest = std::min({h.x, h.y, h.z});
            auto box = std::make_unique<btBoxShape>(ToBt(Vec3{std::max(h.x, 1e-3f), std::max(h.y, 1e-3f),
                                                              std::max(h.z, 1e-3f)}));
            box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, kBoxMargin));
            e.convex = std::move(box);
            break;
        }
    }
    e.builtFor = SolidSize::Of(s);
    LocalPlacement(s, *e.object, _world.bounds(), e.builtOffset, e.builtRotation);
    ++e.shapeVersion;
}

void PhysicsWorld::UpdateColliderEntry(ColliderEntry& e, bool fromFields) {
    const Vec3 from = e.shape.centre;
    e.shape = TakeShape(e, fromFields);
    if (TreeLayerOf(*e.object) != e.treeLayer) {
        RemoveLeaves(e);
        InsertLeaves(e);
    }
    Vec3 mn, mx;
    e.shape.Bounds(mn, mx);
    const Vec3 moved = e.shape.centre - from;
    // Refit when the box no longer holds the shape, or holds it far too loosely (it shrank).
    const Bounds& current = e.filed;
    constexpr float kLoose = (1.0f + kMaxLead) * (1.0f + kMaxLead);
    bool loose = (current.size() - (mx - mn)).SqrLength() > kLoose;
    if (!Contains(current, mn, mx) || loose) {
        Bounds fat = FatVolume(e.shape);
        // A shot's box is kept within a cell's width, with a margin past the rounding of its
        // faces, so that the grid files it in a cell and not among the wide boxes.
        const bool shot = e.fields.isTrigger && e.shape.kind == PhysicsShape::Kind::Sphere;
        const float cap = shot ? kMaxShotLead : kMaxLead;
        Vec3 lead = moved * (shot ? kShotLeadMoves : kLeadMoves);
        if (const float length = lead.Length(); length > cap) lead = lead * (cap / length);
        if (shot) {
            const float room = (ColliderGrid::kCellSize - kTreeMargin) -
                               std::max(fat.max.x - fat.min.x, fat.max.z - fat.min.z);
            const float wide = std::max(std::fabs(lead.x), std::fabs(lead.z));
            if (!(room > 0)) lead = Vec3{};
            else if (wide > room) lead = lead * (room / wide);
        }
        Lead(fat, lead);
        e.filed = fat;
        Grid(e.treeLayer).Move(e.item, fat);
    }

    _pairsDirty = true;
    bool rebuild = !e.fields.isTrigger && !e.builtFor.Fits(e.shape);
    BodyEntry* body = nullptr;
    if (!rebuild && e.onBodyObject) {
        // A body stands at its shape's centre, so a shape that moved within its object moves the
        // body's origin; a plain solid is simply placed at the centre.
        Vec3 offset;
        Quat rotation;
        LocalPlacement(e.shape, *e.object, _world.bounds(), offset, rotation);
        bool placementChanged = (offset - e.builtOffset).SqrLength() > kShapeTolerance * kShapeTolerance ||
                                std::fabs(std::fabs(rotation.Dot(e.builtRotation)) - 1.0f) > 1e-5f;
        if (placementChanged) {
            body = FindBody(*e.object);
            rebuild = body && body->shapeSource == &e;
        }
    }
    if (rebuild) {
        if (!body) body = FindBody(*e.object);
        bool hadSolid = e.solid != nullptr;
        DetachSolid(e);
        // The old shapes live until the body that may still hold them has been rebuilt.
        std::unique_ptr<btConvexShape> oldConvex = std::move(e.convex);
        BuildBulletShape(e);
        if (hadSolid) AttachSolid(e);
        if (body && body->shapeSource == &e) RebuildBody(*body);
        return;
    }
    if (e.hasSolid) {
        e.solid->setWorldTransform(btTransform(ToBt(e.shape.rotation), ToBt(e.shape.centre)));
        KeepBulletBoundsAround(*e.solid, e.solid->getWorldTransform(), moved, &e.builtFor, e.solidBox);
    }
}

namespace {
// Bullet's broadphase keeps two trees: boxes refiled lately, which each step walks against both
// trees to find new pairs, and still boxes, which it walks only against the first. What we place
// (solids and kinematic walkers) pairs with dynamic bodies alone, never with itself, and a
// dynamic body is refiled every step: its walk meets a box in the still tree as surely. Refiled
// there, a horde that walks costs Bullet's pair search nothing but the thrown bodies' walks,
// where refiled into the first tree it was walked against itself, dense as it is, to keep no
// pair at all.
void RefileStill(btDbvtBroadphase& broadphase, btBroadphaseProxy& handle, const btVector3& mn, const btVector3& mx) {
    auto& proxy = static_cast<btDbvtProxy&>(handle);
    btDbvtVolume volume = btDbvtVolume::FromMM(mn, mx);
    constexpr int kStill = btDbvtBroadphase::STAGECOUNT;
    if (proxy.stage == kStill) {
        broadphase.m_sets[1].update(proxy.leaf, volume);
    } else {
        // Off the list of its stage, onto the still one (the lists are Bullet's own, linked
        // through the proxies), and into the still tree.
        btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
        if (proxy.links[0]) proxy.links[0]->links[1] = proxy.links[1];
        else from = proxy.links[1];
        if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
        btDbvtProxy*& still = broadphase.m_stageRoots[kStill];
        proxy.links[0] = nullptr;
        proxy.links[1] = still;
        if (still) still->links[0] = &proxy;
        still = &proxy;
        broadphase.m_sets[0].remove(proxy.leaf);
        proxy.leaf = broadphase.m_sets[1].insert(volume, &proxy);
        proxy.stage = kStill;
    }
    proxy.m_aabbMin = mn;
    proxy.m_aabbMax = mx;
    // Pairs this box no longer meets are dropped by Bullet's own clean-up, as after any refile.
    broadphase.m_needcleanup = true;
}
}  // namespace

void PhysicsWorld::KeepBulletBoundsAround(btCollisionObject& co, const btTransform& at, Vec3 moved,
                                          const SolidSize* built, BulletBox& held) {
    // The usual placement, well inside the bounds held, reads nothing of Bullet's.
    if (held.known && built) {
        const Bounds outer = built->OuterBulletBounds(at);
        if (Contains(held.box, outer.min, outer.max)) return;
    }
    btBroadphaseProxy* proxy = co.getBroadphaseHandle();
    if (!proxy) return;
    if (!held.known) {
        held.box = {FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax)};
        held.known = true;
        if (built) {
            const Bounds outer = built->OuterBulletBounds(at);
            if (Contains(held.box, outer.min, outer.max)) return;
        }
    }
    btVector3 mn, mx;
    co.getCollisionShape()->getAabb(at, mn, mx);
    if (Contains(held.box, FromBt(mn), FromBt(mx))) return;
    const Vec3 margin{kBulletMargin, kBulletMargin, kBulletMargin};
    Bounds fat{FromBt(mn) - margin, FromBt(mx) + margin};
    Vec3 lead = Finite(moved) ? moved * kBulletLeadMoves : Vec3{};
    if (const float length = lead.Length(); length > kMaxBulletLead) lead = lead * (kMaxBulletLead / length);
    Lead(fat, lead);
    RefileStill(*_broadphase, *proxy, ToBt(fat.min), ToBt(fat.max));
    held.box = fat;
}

void PhysicsWorld::AttachSolid(ColliderEntry& e) {
    if (e.solid) return;
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(e.convex.get());
    co->setWorldTransform(btTransform(ToBt(e.shape.rotation), ToBt(e.shape.centre)));
    co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    co->setUserPointer(&e);
    co->setFriction(0.6f);
    _dynamics->addCollisionObject(co.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    co->forceActivationState(ISLAND_SLEEPING);
    e.solid = std::move(co);
    e.hasSolid = true;
    e.solidBox.known = false;
}

void PhysicsWorld::DetachSolid(ColliderEntry& e) {
    if (!e.solid) return;
    _dynamics->removeCollisionObject(e.solid.get());
    e.solid.reset();
    e.hasSolid = false;
}

// Decides what stands for the object in the dynamics world: its body, shaped by its first
// solid collider; or, without a body, one collision object per solid collider.
void PhysicsWorld::ArrangeObject(SceneObject& o) {
    BodyEntry* body = FindBody(o);
    ColliderEntry* source = nullptr;
    for (auto& comp : o.components()) {
        auto* c = AsCollider(*comp);
        ColliderEntry* e = c ? c->_entry.get() : nullptr;
        if (!e) continue;
        e->onBodyObject = body != nullptr;
        if (body) {
            DetachSolid(*e);
            if (!source && !e->fields.isTrigger) source = e;
        } else if (e->fields.isTrigger) {
            DetachSolid(*e);
        } else {
            AttachSolid(*e);
        }
    }
    if (body && (!body->rb || body->shapeSource != source || (source && body->shapeVersion != source->shapeVersion))) {
        body->shapeSource = source;
        RebuildBody(*body);
    }
}

bool PhysicsWorld::ObjectHasEntries(const SceneObject& o) const { return _objects->Find(o) != nullptr; }

PhysicsWorld::BodyEntry* PhysicsWorld::FindBody(const SceneObject& o) const {
    for (auto& comp : o.components())
        if (auto* r = comp->As<Rigidbody>(); r && r->_entry.get()) return r->_entry.get();
    return nullptr;
}

void PhysicsWorld::ForgetMoved(SceneObject& o) {
    TakeOffMovedList(_world, &o);
    o.ClearMovedFlag();
    o.SetHasBody(false);
}

// --- Bodies -------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& r) {
    if (r._entry.get()) return;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.body = &r;
    b.object = &r.object();
    b.index = _bodies.size();
    b.startVelocity = r._velocity;
    ObjectEntryTable::Record& record = _objects->Add(*b.object);
    b.nextOnObject = record.body;
    record.body = &b;
    r._entry.Set(&b, this);
    _bodies.push_back(std::move(owned));
    r.object().SetHasBody(true);
    ArrangeObject(r.object());
}

void PhysicsWorld::RemoveBody(Rigidbody& r) {
    BodyEntry* b = r._entry.get();
    if (!b) return;
    if (b->dynamic()) r._velocity = FromBt(b->rb->getLinearVelocity());
    EraseBody(*b);
    SceneObject& o = r.object();
    ArrangeObject(o);  // its solid colliders stand for it again
    if (!ObjectHasEntries(o)) ForgetMoved(o);
}

void PhysicsWorld::DropBody(Rigidbody& r) {
    BodyEntry* b = r._entry.get();
    if (!b) return;
    SceneObject* o = b->object;
    EraseBody(*b);
    TakeOffMovedList(_world, o);
}

void PhysicsWorld::EraseBody(BodyEntry& b) {
    b.body->_entry.Reset();
    if (ObjectEntryTable::Record* record = _objects->Find(*b.object)) {
        BodyEntry** link = &record->body;
        while (*link && *link != &b) link = &(*link)->nextOnObject;
        if (*link) *link = b.nextOnObject;
        if (!record->firstCollider && !record->body) _objects->Remove(*b.object);
    }
    if (b.rb) _dynamics->removeRigidBody(b.rb.get());
    SwapRemove(_bodies, b.index, &BodyEntry::index);
}

void PhysicsWorld::RebuildBody(BodyEntry& b) {
    Vec3 velocity = b.startVelocity, angular;
    if (b.rb) {
        if (b.dynamic()) {
            velocity = FromBt(b.rb->getLinearVelocity());
            angular = FromBt(b.rb->getAngularVelocity());
        } else {
            velocity = {};
        }
        _dynamics->removeRigidBody(b.rb.get());
        b.rb.reset();
    }
    b.startVelocity = {};
    b.applied = BodySettings::Of(*b.body);
    // Forces are for dynamic bodies; one made kinematic keeps none for a later throw.
    if (b.applied.kinematic) b.pendingForce = {};

    // The body's origin is its shape's centre, with the shape's rotation; the object sits at an
    // offset from it. Wrapping an off-centre shape in a compound instead made every contact of
    // a thrown body build compound contact algorithms on the heap, and spun it round its feet.
    btCollisionShape* shape;
    if (ColliderEntry* e = b.shapeSource) {
        shape = e->convex.get();
        b.shapeOffset = btTransform(ToBt(e->builtRotation), ToBt(e->builtOffset));
        b.shapeVersion = e->shapeVersion;
    } else {
        if (!b.fallback) b.fallback = std::make_unique<btSphereShape>(kFallbackRadius);
        shape = b.fallback.get();
        b.shapeOffset.setIdentity();
        b.shapeVersion = -1;
    }

    const BodySettings& s = b.applied;
    float mass = s.kinematic ? 0.0f : std::max(s.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (!s.kinematic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = b.placement(_world.bounds());
    info.m_linearDamping = DampingOf(s.drag);
    info.m_angularDamping = DampingOf(s.angularDrag);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    auto rb = std::make_unique<PlacedBody>(info, b);
    b.placed = info.m_startWorldTransform;
    b.placementPending = false;
    rb->setUserPointer(b.shapeSource);
    // A kinematic body sleeps, as a plain solid does: Bullet then leaves its bounds to us (a
    // box refiled only when the body walks out of it) instead of refiling a horde's bounds in
    // every substep. Dynamic bodies never sleep.
    rb->forceActivationState(s.kinematic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    if (s.kinematic) {
        // Marked static as well, Bullet keeps it off its list of moving bodies, which each
        // substep walks several times over: with a horde of kinematic walkers those walks read
        // every one of them for a few thrown bodies. Contacts still take it as kinematic.
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_STATIC_OBJECT);
        _dynamics->addRigidBody(rb.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else {
        rb->setAngularFactor(btVector3(s.freezeX ? 0.0f : 1.0f, s.freezeY ? 0.0f : 1.0f, s.freezeZ ? 0.0f : 1.0f));
        if (!s.gravity) {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
        _dynamics->addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        rb->setLinearVelocity(ToBt(Finite(velocity) ? velocity : Vec3{}));
        rb->setAngularVelocity(ToBt(Finite(angular) ? angular : Vec3{}));
    }
    b.rb = std::move(rb);
    b.rbBox.known = false;
}

void PhysicsWorld::TakeInBodySettings(BodyEntry& b) {
    if (!b.rb || !(BodySettings::Of(*b.body) == b.applied)) RebuildBody(b);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& r) {
    BodyEntry* b = r._entry.get();
    if (!b) return r._velocity;
    TakeInBodySettings(*b);
    return b->dynamic() ? FromBt(b->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& r, Vec3 v) {
    BodyEntry* b = r._entry.get();
    if (!b) return;
    TakeInBodySettings(*b);
    if (!b->dynamic() || !Finite(v)) return;
    b->rb->setLinearVelocity(ToBt(v));
    b->rb->activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& r, Vec3 force) {
    BodyEntry* b = r._entry.get();
    if (!b) return;
    TakeInBodySettings(*b);
    if (b->dynamic() && Finite(force)) b->pendingForce += force;
}

void PhysicsWorld::PlaceBody(BodyEntry& b) {
    const btTransform placement = b.placement(_world.bounds());
    const Vec3 moved = FromBt(placement.getOrigin() - b.placed.getOrigin());
    b.placed = placement;
    if (b.dynamic()) {
        // A teleport: it keeps its velocity but does not sweep from where it was.
        b.rb->setWorldTransform(placement);
        b.rb->setInterpolationWorldTransform(placement);
        b.rb->activate(true);
        _dynamics->updateSingleAabb(b.rb.get());
        return;
    }
    // A kinematic body is handed its placement only once Bullet looks at it (PlacePending), as
    // a teleport too, so that Bullet gives it no velocity of its own; its bounds are kept now,
    // for Bullet's pair search.
    b.placementPending = true;
    const ColliderEntry* source = b.shapeSource;
    const bool built = source && source->shapeVersion == b.shapeVersion;
    KeepBulletBoundsAround(*b.rb, placement, moved, built ? &source->builtFor : nullptr, b.rbBox);
}

void PhysicsWorld::PlacePending(const btCollisionObject& co) {
    if (co.getInternalType() != btCollisionObject::CO_RIGID_BODY) return;
    BodyEntry& b = *static_cast<const PlacedBody&>(co).entry;
    if (!b.placementPending) return;
    b.placementPending = false;
    b.rb->setWorldTransform(b.placed);
    b.rb->setInterpolationWorldTransform(b.placed);
}

void PhysicsWorld::MeetPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    PlacePending(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    PlacePending(*static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// --- Sync and step ------------------------------------------------------------------------

void PhysicsWorld::SyncMoved() { SyncMovedList(false, false); }

void PhysicsWorld::SyncMovedList(bool skipDynamicBodies, bool fromFields) {
    auto& moved = WorldEngine::MovedBodies(_world);
    // A crowded frame syncs thousands of objects scattered over the heap, each a chain of
    // misses (object, its record, its entry, its collider): reading ahead along the list
    // overlaps them. Far ahead, the object; then the record its object names; nearer, the
    // entries the record names (all the lines a sync reads and writes) and the collider an
    // entry names. Each record is looked up once, kNear ahead, and kept in a ring
    // until its object's turn: nothing in a sync adds or drops a record, so the pointers hold.
    constexpr size_t kFar = 16, kMid = 12, kNear = 8, kRing = 16;
    static_assert(kNear < kMid && kMid < kFar && kNear < kRing && (kRing & (kRing - 1)) == 0);
    std::array<const ObjectEntryTable::Record*, kRing> ahead;
    const size_t count = moved.size();
    auto lookAhead = [&](size_t j) {
        const ObjectEntryTable::Record* r = _objects->Find(*moved[j]);
        ahead[j & (kRing - 1)] = r;
        if (!r) return;
        if (r->body) PrefetchBytes<1>(r->body, kHotBodyBytes);
        if (r->firstCollider) PrefetchBytes<1>(r->firstCollider, kHotEntryBytes);
    };
    // Two turns ahead, the collider an entry read ahead names, for a sync that reads it. The
    // entry's grid item is not asked for: most syncs move a box within its filed box, and a
    // read ahead for each would take the place of one that is used.
    auto lookNear = [&](const ObjectEntryTable::Record* r) {
        if (!r) return;
        if (const ColliderEntry* e = r->firstCollider) {
            if (!fromFields) __builtin_prefetch(&e->collider->_shape);
        }
    };
    for (size_t j = 0; j < count && j < kNear; ++j) lookAhead(j);
    for (size_t i = 0; i < count; ++i) {
        if (i + kFar < count) {
            __builtin_prefetch(moved[i + kFar]);
            // The transform sits further into the object: its world values, which the sync
            // refreshes and reads, lie lines beyond the object's first.
            PrefetchBytes<1>(&moved[i + kFar]->transform(), sizeof(Transform));
        }
        if (i + kMid < count) _objects->Prefetch(*moved[i + kMid]);
        if (i + kNear < count) lookAhead(i + kNear);
        if (i + 2 < count) lookNear(ahead[(i + 2) & (kRing - 1)]);
        SceneObject* o = moved[i];
        o->ClearMovedFlag();
        const ObjectEntryTable::Record* r = ahead[i & (kRing - 1)];
        SyncObject(*o, r ? r->firstCollider : nullptr, r ? r->body : nullptr, skipDynamicBodies, fromFields);
    }
    moved.clear();
}

void PhysicsWorld::SyncObject(SceneObject& o, ColliderEntry* colliders, BodyEntry* bodies, bool skipDynamicBodies,
                              bool fromFields) {
    // Reading the placement refreshes the transform: a stale transform reports no further
    // moves, so every object taken off the moved list must leave it fresh.
    (void)o.transform().position();
    // Neither an update nor a placement adds or drops entries, so the chains hold still.
    for (ColliderEntry* e = colliders; e; e = e->nextOnObject) UpdateColliderEntry(*e, fromFields);
    for (BodyEntry* b = bodies; b; b = b->nextOnObject) {
        if (!b->rb || (skipDynamicBodies && b->dynamic())) continue;
        PlaceBody(*b);
    }
}

void PhysicsWorld::TakeInColliderFields() {
    // Only the colliders whose setters reported a change, taken in the order of _colliders (by
    // index), so that rebuilds, refiles and trigger changes come in one order whatever order
    // the changes were made in. A field set back to the value last taken in leaves nothing to do.
    if (_changedColliders.empty()) return;
    std::sort(_changedColliders.begin(), _changedColliders.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
    // Nothing below adds, drops or reports a collider, so the list holds still.
    for (ColliderEntry* changed : _changedColliders) {
        ColliderEntry& e = *changed;
        e.changedSlot = -1;
        const ColliderFields now = ColliderFields::Of(*e.collider);
        if (now == e.fields) continue;
        _pairsDirty = true;
        bool triggerChanged = now.isTrigger != e.fields.isTrigger;
        e.fields = now;
        UpdateColliderEntry(e, true);
        if (!triggerChanged) continue;
        // A change of layer in the same frame has already refiled the leaves as they are now.
        if (e.fields.isTrigger) AddTrigger(e);
        else RemoveTrigger(e);
        ArrangeObject(*e.object);
    }
    _changedColliders.clear();
}

void PhysicsWorld::TakeInBodyChanges() {
    // One flat walk over every body: each entry and then the component it names read a few
    // ahead, so that the misses overlap.
    constexpr size_t kAhead = 8;
    const size_t count = _bodies.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) __builtin_prefetch(_bodies[i + 2 * kAhead].get());
        if (i + kAhead < count) __builtin_prefetch(&_bodies[i + kAhead]->body->isKinematic);
        BodyEntry& b = *_bodies[i];
        TakeInBodySettings(b);
        if (b.dynamic()) _dynamicBodies.push_back(&b);
    }
}

void PhysicsWorld::Step(float scaledDt) {
    struct Clock {
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        double& seconds;
        ~Clock() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    } clock{.seconds = _stepSeconds};
    // Colliders' fields are taken in first, so that the sync shapes moved colliders from the
    // copies beside their entries; bodies' settings after it, as before any placement by Bullet.
    TakeInColliderFields();
    SyncMovedList(false, true);
    // The thrown bodies, in the order of _bodies, listed by the walk that takes in the bodies'
    // settings: the substeps read only them, not a horde of kinematic walkers. The list holds
    // until the bodies are written back; nothing in between adds, drops or rebuilds a body.
    _dynamicBodies.clear();
    TakeInBodyChanges();
    if (!(scaledDt > 0)) return;

    // Without a dynamic body there is nothing for Bullet to move: everything else follows its
    // transform, which the sync has already applied.
    if (!_dynamicBodies.empty()) {
        // Counted in float, where a step of any length has a count: past kMaxSubsteps the
        // frame runs that many full substeps and the rest of its time is dropped.
        const float wanted = std::ceil(scaledDt / kMaxSubstep - 1e-3f);
        const bool whole = wanted <= static_cast<float>(kMaxSubsteps);
        const int steps = whole ? std::max(1, static_cast<int>(wanted)) : kMaxSubsteps;
        const float h = whole ? scaledDt / static_cast<float>(steps) : kMaxSubstep;
        for (int i = 0; i < steps; ++i) {
            // Bullet clears forces after each of its steps; ours last for the whole frame.
            for (BodyEntry* b : _dynamicBodies)
                if (b->pendingForce.SqrLength() > 0 && Finite(b->pendingForce))
                    b->rb->applyCentralForce(ToBt(b->pendingForce));
            _dynamics->stepSimulation(h, 0, h);
        }
        for (BodyEntry* b : _dynamicBodies) b->pendingForce = {};
        WriteBackDynamicBodies();
        _dynamicBodies.clear();
        // The transforms just written come back through the moved list; their bodies are the
        // source, so only their colliders (and bodies of children that moved along) are synced.
        SyncMovedList(true, true);
    }
    // Pairs change only when a collider moved, joined or changed; leaving is handled at once.
    if (_pairsDirty) {
        FindOverlapPairs();
        _pairsDirty = false;
        SendTriggerEntries();
    }
}

void PhysicsWorld::WriteBackDynamicBodies() {
    const Bounds& box = _world.bounds();
    for (BodyEntry* b : _dynamicBodies) {
        const btTransform t = b->rb->getWorldTransform() * b->shapeOffset.inverse();
        Vec3 origin = FromBt(t.getOrigin());
        Quat rotation = FromBt(t.getRotation()).Normalized();
        if (!box.Contains(origin) || !Finite(rotation)) PutBackInside(*b, box, origin, rotation);
        b->object->transform().SetPositionAndRotation(origin, rotation);
    }
}

void PhysicsWorld::PutBackInside(BodyEntry& b, const Bounds& box, Vec3& origin, Quat& rotation) {
    // The box's faces act as walls: the body stops at the nearest point inside and keeps only
    // the motion that does not lead out again. Anything not finite starts again from rest.
    btRigidBody& rb = *b.rb;
    Vec3 v = FromBt(rb.getLinearVelocity());
    Vec3 w = FromBt(rb.getAngularVelocity());
    const bool finite = Finite(origin) && Finite(rotation) && Finite(v) && Finite(w);
    if (!finite) {
        v = w = Vec3{};
    } else {
        auto wall = [](float p, float lo, float hi, float& speed) {
            if ((p < lo && speed < 0) || (p > hi && speed > 0)) speed = 0;
        };
        wall(origin.x, box.min.x, box.max.x, v.x);
        wall(origin.y, box.min.y, box.max.y, v.y);
        wall(origin.z, box.min.z, box.max.z, v.z);
    }
    origin = box.Clamp(origin);
    if (!Finite(rotation)) rotation = Quat::Identity();
    const btTransform placed = btTransform(ToBt(rotation), ToBt(origin)) * b.shapeOffset;
    rb.setWorldTransform(placed);
    rb.setInterpolationWorldTransform(placed);
    rb.setLinearVelocity(ToBt(v));
    rb.setAngularVelocity(ToBt(w));
    rb.clearForces();
    // Bullet takes a body whose bounds overflowed out of the simulation; it is back in range.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    _dynamics->updateSingleAabb(&rb);
}

// --- Triggers -----------------------------------------------------------------------------

namespace {
// Asks for the lines of a collider entry that the pair search reads: its object, fields,
// serial and shape.
void PrefetchPairLines(const void* entry) { PrefetchBytes(entry, kPairEntryBytes); }
}  // namespace

void PhysicsWorld::FindOverlapPairs() {
    _newOverlaps.clear();
    // The layers each layer's triggers search, found once for the whole search.
    std::array<const ColliderGrid*, kLayers> searched{};
    for (int a = 0; a < kLayers; ++a) {
        if (_triggers[static_cast<size_t>(a)].empty()) continue;
        size_t count = 0;
        for (int b = 0; b < kLayers; ++b) {
            const ColliderGrid* grid = _grids[static_cast<size_t>(b)].get();
            if (grid && !grid->empty() && LayersMeet(a, b)) searched[count++] = grid;
        }
        // A cell's triggers (a stream of bullets packs many into one) are searched together:
        // one query per searched layer around the group gathers what lies near any of them, and
        // each trigger is matched against that by box. The boxes come from the grids' flat
        // arrays; an entry is read only once a box near it is found, so the many triggers that
        // meet nothing cost no look at their entries. Those that meet a box are picked out
        // first and their entries asked for all at once, so that their misses overlap instead
        // of each waiting for the last.
        const ColliderGrid& own = *_grids[static_cast<size_t>(a)];
        own.ForEachMarkedCell([&](std::span<const ColliderGrid::Marked> group) {
            Bounds around = group[0].box;
            for (size_t k = 1; k < group.size(); ++k) around = around.Including(group[k].box);
            for (size_t g = 0; g < count; ++g) {
                _nearby.clear();
                searched[g]->QueryBoxes(around, [&](const Bounds& box, void* found) {
                    _nearby.push_back({box, static_cast<ColliderEntry*>(found)});
                    PrefetchPairLines(found);
                });
                if (_nearby.empty()) continue;
                _meeting.clear();
                for (uint32_t k = 0; k < group.size(); ++k) {
                    const Bounds& box = group[k].box;
                    for (const Nearby& near : _nearby)
                        if (ColliderGrid::Meets(near.box, box)) {
                            _meeting.push_back(k);
                            PrefetchPairLines(group[k].data);
                            break;
                        }
                }
                for (const uint32_t k : _meeting) {
                    auto* t = static_cast<ColliderEntry*>(group[k].data);
                    // Matched by the bounds of the trigger's shape, not by its filed box, which a
                    // shot's lead stretches far ahead: a box these miss holds no shape the
                    // trigger's meets. The margin is far past the rounding of the shape test.
                    Bounds tight;
                    t->shape.Bounds(tight.min, tight.max);
                    tight.min = tight.min - Vec3{kTightMargin, kTightMargin, kTightMargin};
                    tight.max = tight.max + Vec3{kTightMargin, kTightMargin, kTightMargin};
                    for (const Nearby& near : _nearby) {
                        if (!ColliderGrid::Meets(near.box, tight)) continue;
                        ColliderEntry* other = near.entry;
                        if (other == t || other->object == t->object) continue;
                        // Two triggers meet twice (each from its own search); the pair is kept
                        // from the older one.
                        if (other->fields.isTrigger && other->serial < t->serial) continue;
                        if (!t->shape.Overlaps(other->shape)) continue;
                        const bool tFirst = t->serial < other->serial;
                        _newOverlaps.push_back(tFirst ? Pair{t->serial, other->serial, t, other}
                                                      : Pair{other->serial, t->serial, other, t});
                    }
                }
            }
        });
    }
    // The lists of pairs keep room for twice the most found yet, so that a crowd whose pairs
    // creep up grows them seldom.
    if (_newOverlaps.size() * 3 > _newOverlaps.capacity() * 2) _newOverlaps.reserve(2 * _newOverlaps.size());
    if (_newOverlaps.size() > _entries.capacity()) _entries.reserve(2 * _newOverlaps.size());
    _entries.clear();
    _nextOverlapping->Reset(_newOverlaps.size());
    // Each pair is looked up in both sets at a place of its own: the places a few pairs ahead
    // are asked for while this one is looked up, so that the misses overlap.
    constexpr size_t kPairsAhead = 8;
    for (size_t i = 0; i < _newOverlaps.size() && i < kPairsAhead; ++i) {
        _nextOverlapping->Prefetch(_newOverlaps[i].lo, _newOverlaps[i].hi);
        _overlapping->Prefetch(_newOverlaps[i].lo, _newOverlaps[i].hi);
    }
    for (size_t i = 0; i < _newOverlaps.size(); ++i) {
        if (i + kPairsAhead < _newOverlaps.size()) {
            const Pair& ahead = _newOverlaps[i + kPairsAhead];
            _nextOverlapping->Prefetch(ahead.lo, ahead.hi);
            _overlapping->Prefetch(ahead.lo, ahead.hi);
        }
        const Pair& p = _newOverlaps[i];
        // A pair met twice in one search enters once.
        if (!_nextOverlapping->Insert(p.lo, p.hi) || _overlapping->Contains(p.lo, p.hi)) continue;
        bool aFirst = p.a->objectId != p.b->objectId ? p.a->objectId < p.b->objectId : p.a->serial < p.b->serial;
        ColliderEntry* first = aFirst ? p.a : p.b;
        ColliderEntry* second = aFirst ? p.b : p.a;
        _entries.push_back({first->objectId, second->objectId, first->serial, second->serial,
                            Ref<Collider>(first->collider), Ref<Collider>(second->collider)});
    }
    std::swap(_overlapping, _nextOverlapping);
    std::sort(_entries.begin(), _entries.end(), [](const TriggerEntry& a, const TriggerEntry& b) {
        if (a.firstId != b.firstId) return a.firstId < b.firstId;
        if (a.secondId != b.secondId) return a.secondId < b.secondId;
        if (a.firstSerial != b.firstSerial) return a.firstSerial < b.firstSerial;
        return a.secondSerial < b.secondSerial;
    });
}

void PhysicsWorld::SendTriggerEntries() {
    // Handlers may disable, deactivate or destroy either side, or add colliders: the list is
    // ours (nothing a handler calls touches it) and each side is checked before each call.
    auto live = [](Collider* c) {
        return c && c->inPhysics() && c->isActiveAndEnabled() && !c->destroyPending() &&
               !c->object().destroyPending();
    };
    for (size_t i = 0; i < _entries.size(); ++i) {
        Collider* a = _entries[i].first.get();
        Collider* b = _entries[i].second.get();
        if (!live(a) || !live(b)) continue;
        a->object().SendTriggerEnter(*b);
        if (!live(a) || !live(b)) continue;
        b->object().SendTriggerEnter(*a);
    }
}

// --- Queries ------------------------------------------------------------------------------

void PhysicsWorld::QueryBox(Vec3 mn, Vec3 mx, uint32_t layerMask) {
    _candidates.clear();
    const Bounds box{mn, mx};
    for (int l = 0; l < kLayers; ++l) {
        const ColliderGrid* grid = _grids[static_cast<size_t>(l)].get();
        if (!grid || !((layerMask >> l) & 1u)) continue;
        grid->Query(box, [&](void* data) { _candidates.push_back(static_cast<ColliderEntry*>(data)); });
    }
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    SyncMoved();
    Vec3 r{radius, radius, radius};
    QueryBox(centre - r, centre + r, layerMask);
    size_t kept = 0;
    for (ColliderEntry* e : _candidates)
        if ((layerMask & LayerBit(*e->object)) && e->shape.OverlapsSphere(centre, radius)) _candidates[kept++] = e;
    _candidates.resize(kept);
    std::sort(_candidates.begin(), _candidates.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
        return a->objectId != b->objectId ? a->objectId < b->objectId : a->serial < b->serial;
    });
    for (ColliderEntry* e : _candidates) out.push_back(e->collider);
}

bool PhysicsWorld::CastRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                           const SceneObject* ignore, RaycastHit& hit) {
    float length = direction.Length();
    if (length < 1e-9f || !(maxDistance >= 0)) return false;
    SyncMoved();
    Vec3 d = direction / length;
    float best = std::min(maxDistance, 1e7f);
    const ColliderEntry* found = nullptr;
    Vec3 foundNormal;

    auto test = [&](void* data) {
        const auto* e = static_cast<const ColliderEntry*>(data);
        if ((!hitTriggers && e->fields.isTrigger) || !(layerMask & LayerBit(*e->object))) return best;
        if (ignore && e->object->transform().IsChildOf(ignore->transform())) return best;
        float t;
        Vec3 normal;
        if (!e->shape.Raycast(origin, d, best, t, normal)) return best;
        bool better = !found || t < best ||
                      (t == best && (e->objectId != found->objectId ? e->objectId < found->objectId
                                                                    : e->serial < found->serial));
        if (!better) return best;
        found = e;
        best = t;
        foundNormal = normal;
        return best;
    };
    for (int l = 0; l < kLayers; ++l) {
        const ColliderGrid* grid = _grids[static_cast<size_t>(l)].get();
        if (grid && (layerMask >> l) & 1u) grid->QueryRay(origin, d, best, test);
    }
    if (!found) return false;
    hit.collider = found->collider;
    hit.distance = best;
    hit.point = origin + d * best;
    hit.normal = foundNormal;
    return true;
}

// What a character controller's sweep asks Bullet about each collider it passes, and what it
// keeps of the first it touches.
struct PhysicsWorld::SweepCallback final : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    const SceneObject* ignore;
    btVector3 direction;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    ColliderEntry* entry = nullptr;

    SweepCallback(uint32_t m, const SceneObject& i, Vec3 dir) : mask(m), ignore(&i), direction(ToBt(dir)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* e = static_cast<const ColliderEntry*>(co->getUserPointer());
        if (!e || e->fields.isTrigger || !(mask & LayerBit(*e->object))) return false;
        if (e->object->transform().IsChildOf(ignore->transform())) return false;
        PlacePending(*co);
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule is leaving (touched from the side it moves away from) does not block.
        if (n.dot(direction) >= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        point = r.m_hitPointLocal;
        entry = static_cast<ColliderEntry*>(r.m_hitCollisionObject->getUserPointer());
        return r.m_hitFraction;
    }
};

bool PhysicsWorld::SweepCapsule(const PhysicsShape& capsule, Vec3 motion, uint32_t layerMask,
                                const SceneObject& ignore, SweepHit& hit) {
    float length = motion.Length();
    if (length < 1e-7f) return false;
    btCapsuleShape shape(std::max(capsule.radius, 1e-3f), 2 * capsule.halfSegment);
    btQuaternion q = ToBt(capsule.rotation);
    btTransform from(q, ToBt(capsule.centre)), to(q, ToBt(capsule.centre + motion));
    SweepCallback cb(layerMask, ignore, motion / length);
    _dynamics->convexSweepTest(&shape, from, to, cb, 0);
    if (!cb.hasHit() || !cb.entry) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.normal = FromBt(cb.normal).Normalized();
    hit.point = FromBt(cb.point);
    hit.collider = cb.entry->collider;
    return true;
}

Vec3 PhysicsWorld::ResolveCapsuleOverlaps(PhysicsShape& capsule, float gap, uint32_t layerMask,
                                          const SceneObject& ignore) {
    Vec3 total;
    for (int round = 0; round < 4; ++round) {
        Vec3 mn, mx;
        capsule.Bounds(mn, mx);
        QueryBox(mn, mx, layerMask);
        // The deepest overlap first; the others are looked at again from the new place.
        Vec3 deepest;
        for (ColliderEntry* e : _candidates) {
            if (e->fields.isTrigger || !(layerMask & LayerBit(*e->object))) continue;
            if (e->object->transform().IsChildOf(ignore.transform())) continue;
            Vec3 push;
            if (e->shape.CapsulePenetration(capsule.segmentA(), capsule.segmentB(), capsule.radius, gap, push) &&
                push.SqrLength() > deepest.SqrLength())
                deepest = push;
        }
        if (deepest.SqrLength() == 0) break;
        capsule.centre += deepest;
        total += deepest;
    }
    return total;
}

// --- Navigation geometry ------------------------------------------------------------------

namespace {

void AppendBox(std::vector<float>& verts, std::vector<int>& tris, Vec3 centre, Quat rotation, Vec3 h) {
    int base = static_cast<int>(verts.size() / 3);
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        Vec3 p = centre + rotation * local;
        verts.insert(verts.end(), {p.x, p.y, p.z});
    }
    // For each face axis a with in-face axes u, v such that u × v = a.
    const int faces[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& f : faces) {
        int a = f[0], u = f[1], v = f[2];
        for (int side : {-1, 1}) {
            auto corner = [&](int du, int dv) {
                int bits = 0;
                if (side > 0) bits |= 1 << a;
                if (du > 0) bits |= 1 << u;
                if (dv > 0) bits |= 1 << v;
                return base + bits;
            };
            int q[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
            if (side > 0) tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            else tris.insert(tris.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
        }
    }
}

}  // namespace

void PhysicsWorld::CollectStaticGeometry(std::vector<float>& verts, std::vector<int>& tris) const {
    std::vector<const ColliderEntry*> statics;
    for (auto& e : _colliders)
        if (!e->collider->isTrigger() && e->object->isStatic() && e->object->activeInHierarchy())
            statics.push_back(e);
    std::sort(statics.begin(), statics.end(), [](const ColliderEntry* a, const ColliderEntry* b) {
        return a->objectId != b->objectId ? a->objectId < b->objectId : a->serial < b->serial;
    });
    for (const ColliderEntry* e : statics) {
        PhysicsShape s = TakeShape(*e->collider);
        switch (s.kind) {
            case PhysicsShape::Kind::Box: AppendBox(verts, tris, s.centre, s.rotation, s.halfExtents); break;
            case PhysicsShape::Kind::Sphere:
                AppendBox(verts, tris, s.centre, Quat::Identity(), Vec3{s.radius, s.radius, s.radius});
                break;
            case PhysicsShape::Kind::Capsule:
                AppendBox(verts, tris, s.centre, s.rotation, Vec3{s.radius, s.halfSegment + s.radius, s.radius});
                break;
        }
    }
}

}  // namespace platform
