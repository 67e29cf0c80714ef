#include "platform/physics/internal/AwakeDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace platform {

namespace {
// Room for a blast's worth of thrown bodies, and for the walkers they touch in a dense horde
// (some 300 among 2,000), so that a frame that throws them reaches the heap only past that.
constexpr size_t kSteppedRoom = 256, kTouchedRoom = 1024;
// Room for as many manifolds as the world's pool holds (PhysicsWorld makes it 4,096 deep): a
// horde thrown into a dense crowd meets a thousand or more boxes at once.
constexpr int kManifoldRoom = 4096;

bool ByWorldIndex(const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
}

// The island a manifold is solved in, and the orders Bullet sorts manifolds and constraints in.
int IslandOf(const btPersistentManifold* m) {
    const int tag0 = m->getBody0()->getIslandTag();
    return tag0 >= 0 ? tag0 : m->getBody1()->getIslandTag();
}

int IslandOf(const btTypedConstraint* c) {
    const int tagA = c->getRigidBodyA().getIslandTag();
    return tagA >= 0 ? tagA : c->getRigidBodyB().getIslandTag();
}

struct ManifoldIslandOrder {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

// The same, and within an island by the ids of the two bodies' proxies.
struct ManifoldDeterministicOrder {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        const int ia = IslandOf(a), ib = IslandOf(b);
        if (ia != ib) return ia < ib;
        const int a0 = a->getBody0()->getBroadphaseHandle()->m_uniqueId;
        const int b0 = b->getBody0()->getBroadphaseHandle()->m_uniqueId;
        if (a0 != b0) return a0 < b0;
        return a->getBody1()->getBroadphaseHandle()->m_uniqueId < b->getBody1()->getBroadphaseHandle()->m_uniqueId;
    }
};

struct ConstraintIslandOrder {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return IslandOf(a) < IslandOf(b); }
};

// What Bullet's island walk leaves on a static or kinematic object before each solve.
void MarkUnsolved(btCollisionObject& o) {
    o.setIslandTag(-1);
    o.setCompanionId(-2);
    o.setHitFraction(btScalar(1.));
}
}  // namespace

AwakeDynamicsWorld::AwakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    _stepped.reserve(kSteppedRoom);
    _touched.reserve(kTouchedRoom);
    // The islands' and batches' lists grow to each new high of a thrown horde as well.
    constexpr int kBodyRoom = static_cast<int>(kSteppedRoom);
    _islandManifolds.reserve(kManifoldRoom);
    _islandBodies.reserve(kBodyRoom);
    _batchBodies.reserve(kBodyRoom);
    _batchManifolds.reserve(kManifoldRoom);
    _batchConstraints.reserve(kBodyRoom);
    m_nonStaticRigidBodies.reserve(kBodyRoom);
}

int AwakeDynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    JudgeJoined();
    return btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
}

void AwakeDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    JudgeJoined();
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    _joined = object;
}

void AwakeDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // A rigid body leaves through removeRigidBody, as in Bullet's own world.
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        removeRigidBody(body);
        return;
    }
    btCollisionObject* moved = Forget(*object);
    btCollisionWorld::removeCollisionObject(object);
    Refile(moved);
}

void AwakeDynamicsWorld::removeRigidBody(btRigidBody* body) {
    btCollisionObject* moved = Forget(*body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Refile(moved);
}

void AwakeDynamicsWorld::JudgeJoined() {
    btCollisionObject* o = _joined;
    if (!o) return;
    _joined = nullptr;
    // A rigid body that is not static sits on Bullet's list of moving bodies, whose own walks
    // may wake it; the others stay asleep unless woken from outside.
    const bool stepped = !o->isStaticOrKinematicObject() || (btRigidBody::upcast(o) && !o->isStaticObject()) ||
                         o->getActivationState() != ISLAND_SLEEPING;
    if (!stepped) {
        // Written once here rather than before every solve: only a solve, or a continuous step,
        // changes them.
        MarkUnsolved(*o);
        return;
    }
    if (_stepped.empty() || ByWorldIndex(_stepped.back(), o)) _stepped.push_back(o);
    else _stepped.insert(std::lower_bound(_stepped.begin(), _stepped.end(), o, ByWorldIndex), o);
}

btCollisionObject* AwakeDynamicsWorld::Forget(btCollisionObject& object) {
    if (_joined == &object) _joined = nullptr;
    if (auto at = std::find(_stepped.begin(), _stepped.end(), &object); at != _stepped.end()) _stepped.erase(at);
    std::erase(_touched, &object);
    // Bullet fills the slot with its last object.
    const int index = object.getWorldArrayIndex();
    const int last = m_collisionObjects.size() - 1;
    if (index < 0 || index >= last || m_collisionObjects[index] != &object) return nullptr;
    return m_collisionObjects[last];
}

void AwakeDynamicsWorld::Refile(btCollisionObject* moved) {
    // The moved object had the highest index, so on the list it was last.
    if (!moved || _stepped.empty() || _stepped.back() != moved) return;
    _stepped.pop_back();
    _stepped.insert(std::lower_bound(_stepped.begin(), _stepped.end(), moved, ByWorldIndex), moved);
}

void AwakeDynamicsWorld::saveKinematicState(btScalar timeStep) {
    JudgeJoined();
    for (btCollisionObject* o : _stepped) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void AwakeDynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btCollisionWorld::updateAabbs();
        return;
    }
    JudgeJoined();
    for (btCollisionObject* o : _stepped)
        if (o->isActive()) updateSingleAabb(o);
}

bool AwakeDynamicsWorld::WalksEveryObject() {
    // A continuous step writes hit fractions of any object; a solve that does not split
    // islands is handed every object.
    return !getSimulationIslandManager()->getSplitIslands() ||
           getDispatchInfo().m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE;
}

void AwakeDynamicsWorld::calculateSimulationIslands() {
    JudgeJoined();
    const bool walkedEvery = _walkedEvery;
    _walkedEvery = WalksEveryObject();
    if (_walkedEvery) {
        _touched.clear();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    if (walkedEvery) {
        // Bullet's own solve may have left any object with a companion id.
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (m_collisionObjects[i]->isStaticOrKinematicObject()) MarkUnsolved(*m_collisionObjects[i]);
    }

    // btSimulationIslandManager::updateActivationState: a tag for each object that is neither
    // static nor kinematic, in the world's order.
    btUnionFind& islands = getSimulationIslandManager()->getUnionFind();
    int index = 0;
    for (btCollisionObject* o : _stepped) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1.));
    }
    islands.reset(index);
    btOverlappingPairCache* pairs = getPairCache();
    if (const int numPairs = pairs->getNumOverlappingPairs()) {
        btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
        for (int i = 0; i < numPairs; ++i) {
            const auto* o0 = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
            if (o0 && o0->mergesSimulationIslands() && o1 && o1->mergesSimulationIslands())
                islands.unite(o0->getIslandTag(), o1->getIslandTag());
        }
    }

    // btDiscreteDynamicsWorld::calculateSimulationIslands: speculative contacts and
    // constraints join islands too.
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btCollisionObject* o0 = m_predictiveManifolds[i]->getBody0();
        const btCollisionObject* o1 = m_predictiveManifolds[i]->getBody1();
        if (o0 && !o0->isStaticOrKinematicObject() && o1 && !o1->isStaticOrKinematicObject())
            islands.unite(o0->getIslandTag(), o1->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* c = m_constraints[i];
        if (!c->isEnabled()) continue;
        const btRigidBody& a = c->getRigidBodyA();
        const btRigidBody& b = c->getRigidBodyB();
        if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject())
            islands.unite(a.getIslandTag(), b.getIslandTag());
    }

    // storeIslandActivationState: each element names its object by its place on our list.
    index = 0;
    for (int i = 0; i < static_cast<int>(_stepped.size()); ++i) {
        btCollisionObject* o = _stepped[static_cast<size_t>(i)];
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(islands.find(index));
            islands.getElement(index).m_sz = i;
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
    for (btCollisionObject* o : _touched) MarkUnsolved(*o);
    _touched.clear();
}

void AwakeDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (_walkedEvery) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ConstraintIslandOrder());
    _solverInfo = &solverInfo;
    _sortedConstraints = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    _numConstraints = m_sortedConstraints.size();
    _batchBodies.resize(0);
    _batchManifolds.resize(0);
    _batchConstraints.resize(0);

    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    BuildIslands();
    ProcessIslands();
    SolveBatch();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);

    // The solver gives a kinematic body of a contact or a constraint a companion id while it
    // solves and leaves it at -1, where every other static or kinematic object holds the -2 of
    // the last walk: those at -1 are the ones Bullet's next walk would reset. Each is listed
    // once, marked -3 while the list is made.
    auto touch = [this](const btCollisionObject* o) {
        if (!o->isStaticOrKinematicObject() || o->getCompanionId() != -1) return;
        auto* touched = const_cast<btCollisionObject*>(o);
        touched->setCompanionId(-3);
        _touched.push_back(touched);
    };
    for (int i = 0; i < _islandManifolds.size(); ++i) {
        touch(_islandManifolds[i]->getBody0());
        touch(_islandManifolds[i]->getBody1());
    }
    for (int i = 0; i < _numConstraints; ++i) {
        touch(&_sortedConstraints[i]->getRigidBodyA());
        touch(&_sortedConstraints[i]->getRigidBodyB());
    }
    for (btCollisionObject* o : _touched) o->setCompanionId(-1);
}

// btSimulationIslandManager::buildIslands, over our list.
void AwakeDynamicsWorld::BuildIslands() {
    btUnionFind& islands = getSimulationIslandManager()->getUnionFind();
    _islandManifolds.resize(0);
    islands.sortIslands();
    const int numElem = islands.getNumElements();

    // An island sleeps when none of its objects is awake; one that is awake wakes the rest.
    int endIslandIndex = 1;
    for (int startIslandIndex = 0; startIslandIndex < numElem; startIslandIndex = endIslandIndex) {
        const int islandId = islands.getElement(startIslandIndex).m_id;
        for (endIslandIndex = startIslandIndex + 1;
             endIslandIndex < numElem && islands.getElement(endIslandIndex).m_id == islandId; ++endIslandIndex) {
        }
        bool allSleeping = true;
        for (int idx = startIslandIndex; idx < endIslandIndex; ++idx) {
            const btCollisionObject* o = _stepped[static_cast<size_t>(islands.getElement(idx).m_sz)];
            if (o->getIslandTag() == islandId &&
                (o->getActivationState() == ACTIVE_TAG || o->getActivationState() == DISABLE_DEACTIVATION)) {
                allSleeping = false;
                break;
            }
        }
        for (int idx = startIslandIndex; idx < endIslandIndex; ++idx) {
            btCollisionObject* o = _stepped[static_cast<size_t>(islands.getElement(idx).m_sz)];
            if (o->getIslandTag() != islandId) continue;
            if (allSleeping) {
                o->setActivationState(ISLAND_SLEEPING);
            } else if (o->getActivationState() == ISLAND_SLEEPING) {
                o->setActivationState(WANTS_DEACTIVATION);
                o->setDeactivationTime(0.f);
            }
        }
    }

    btDispatcher* dispatcher = m_dispatcher1;
    const bool deterministic = getDispatchInfo().m_deterministicOverlappingPairs;
    const int maxNumManifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < maxNumManifolds; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (deterministic && manifold->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!((o0 && o0->getActivationState() != ISLAND_SLEEPING) || (o1 && o1->getActivationState() != ISLAND_SLEEPING)))
            continue;
        // Kinematic objects merge no islands but wake what they touch.
        if (o0->isKinematicObject() && o0->getActivationState() != ISLAND_SLEEPING && o0->hasContactResponse())
            o1->activate();
        if (o1->isKinematicObject() && o1->getActivationState() != ISLAND_SLEEPING && o1->hasContactResponse())
            o0->activate();
        if (dispatcher->needsResponse(o0, o1)) _islandManifolds.push_back(manifold);
    }
}

// btSimulationIslandManager::processIslands (islands split), over our list.
void AwakeDynamicsWorld::ProcessIslands() {
    btUnionFind& islands = getSimulationIslandManager()->getUnionFind();
    const int numElem = islands.getNumElements();
    const int numManifolds = _islandManifolds.size();
    if (getDispatchInfo().m_deterministicOverlappingPairs) _islandManifolds.quickSort(ManifoldDeterministicOrder());
    else _islandManifolds.quickSort(ManifoldIslandOrder());

    int startManifoldIndex = 0;
    int endManifoldIndex = 1;
    int endIslandIndex = 1;
    for (int startIslandIndex = 0; startIslandIndex < numElem; startIslandIndex = endIslandIndex) {
        const int islandId = islands.getElement(startIslandIndex).m_id;
        bool islandSleeping = true;
        for (endIslandIndex = startIslandIndex;
             endIslandIndex < numElem && islands.getElement(endIslandIndex).m_id == islandId; ++endIslandIndex) {
            btCollisionObject* o = _stepped[static_cast<size_t>(islands.getElement(endIslandIndex).m_sz)];
            _islandBodies.push_back(o);
            if (o->isActive()) islandSleeping = false;
        }

        int numIslandManifolds = 0;
        btPersistentManifold** startManifold = nullptr;
        if (startManifoldIndex < numManifolds && IslandOf(_islandManifolds[startManifoldIndex]) == islandId) {
            startManifold = &_islandManifolds[startManifoldIndex];
            for (endManifoldIndex = startManifoldIndex + 1;
                 endManifoldIndex < numManifolds && IslandOf(_islandManifolds[endManifoldIndex]) == islandId;
                 ++endManifoldIndex) {
            }
            numIslandManifolds = endManifoldIndex - startManifoldIndex;
        }
        if (!islandSleeping)
            SolveIsland(&_islandBodies[0], _islandBodies.size(), startManifold, numIslandManifolds, islandId);
        if (numIslandManifolds) startManifoldIndex = endManifoldIndex;
        _islandBodies.resize(0);
    }
}

void AwakeDynamicsWorld::SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                     int numManifolds, int islandId) {
    if (islandId < 0) {
        m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds, _sortedConstraints, _numConstraints,
                                       *_solverInfo, m_debugDrawer, m_dispatcher1);
        return;
    }
    // The island's constraints lie together in the sorted list.
    btTypedConstraint** startConstraint = nullptr;
    int numCurConstraints = 0;
    int i = 0;
    for (; i < _numConstraints; ++i) {
        if (IslandOf(_sortedConstraints[i]) == islandId) {
            startConstraint = &_sortedConstraints[i];
            break;
        }
    }
    for (; i < _numConstraints; ++i)
        if (IslandOf(_sortedConstraints[i]) == islandId) ++numCurConstraints;

    if (_solverInfo->m_minimumSolverBatchSize <= 1) {
        m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds, startConstraint, numCurConstraints,
                                       *_solverInfo, m_debugDrawer, m_dispatcher1);
        return;
    }
    for (i = 0; i < numBodies; ++i) _batchBodies.push_back(bodies[i]);
    for (i = 0; i < numManifolds; ++i) _batchManifolds.push_back(manifolds[i]);
    for (i = 0; i < numCurConstraints; ++i) _batchConstraints.push_back(startConstraint[i]);
    if (_batchConstraints.size() + _batchManifolds.size() > _solverInfo->m_minimumSolverBatchSize) SolveBatch();
}

void AwakeDynamicsWorld::SolveBatch() {
    btCollisionObject** bodies = _batchBodies.size() ? &_batchBodies[0] : nullptr;
    btPersistentManifold** manifolds = _batchManifolds.size() ? &_batchManifolds[0] : nullptr;
    btTypedConstraint** constraints = _batchConstraints.size() ? &_batchConstraints[0] : nullptr;
    m_constraintSolver->solveGroup(bodies, _batchBodies.size(), manifolds, _batchManifolds.size(), constraints,
                                   _batchConstraints.size(), *_solverInfo, m_debugDrawer, m_dispatcher1);
    _batchBodies.resize(0);
    _batchManifolds.resize(0);
    _batchConstraints.resize(0);
}

}  // namespace platform
