#pragma once
// Bullet's dynamics world with its per-substep walks over every collision object cut down to
// the objects those walks can change: every object that is neither static nor kinematic, every
// rigid body that is not static, and every static or kinematic object that was awake when it
// joined. A horde of sleeping kinematic walkers and plain solids is left out, and a substep
// with a few thrown bodies reads only them. The list keeps the order of the world's own array,
// so island tags, islands, the order of bodies and manifolds handed to the solver, and every
// result are Bullet's own to the bit.
//
// Who calls it: PhysicsWorld makes one and uses it as any btDiscreteDynamicsWorld.
//
// What it holds Bullet's callers to, which PhysicsWorld keeps: a static or kinematic object is
// judged asleep or awake once, when the next object joins or the world steps, whichever comes
// first (so an object may be put to sleep right after it joins); one woken after that must
// leave and join again, and no object's static or kinematic flags change while it is in the
// world. Bullet's own step wakes no static or kinematic object off the list: activate()
// without force passes them by, its island code sets states only of objects that are neither,
// and its deactivation walk reads only its moving bodies, which are all on the list.
//
// Bullet 3.24's discrete step is followed line by line (btDiscreteDynamicsWorld,
// btSimulationIslandManager with its static-island optimisation); a world that forces every
// bounds update, steps continuously or solves without splitting islands takes Bullet's walks.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform {

class AwakeDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    AwakeDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                       btCollisionConfiguration* configuration);

    int stepSimulation(btScalar timeStep, int maxSubSteps = 1,
                       btScalar fixedTimeStep = btScalar(1.) / btScalar(60.)) override;
    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // The objects the step walks, in the world's order; for tests.
    const std::vector<btCollisionObject*>& stepped() const { return _stepped; }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // Decides whether the object that joined last is stepped; it stays on the list until it leaves.
    void JudgeJoined();
    // Takes the object off every list before Bullet removes it; returns the object Bullet will
    // move into its slot (null: none), for Refile after the removal.
    btCollisionObject* Forget(btCollisionObject& object);
    void Refile(btCollisionObject* moved);
    bool WalksEveryObject();
    void BuildIslands();
    void ProcessIslands();
    // InplaceSolverIslandCallback's processIsland and processConstraints: islands are handed
    // to the solver in batches of at least the solver info's minimum batch size.
    void SolveIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                     int islandId);
    void SolveBatch();

    std::vector<btCollisionObject*> _stepped;  // by world array index
    btCollisionObject* _joined = nullptr;      // joined last, not judged yet
    // Static or kinematic objects the last solve may have given a companion id: Bullet's walk
    // resets it before the next, and so does ours, for these alone.
    std::vector<btCollisionObject*> _touched;
    bool _walkedEvery = false;  // this substep's islands came from Bullet's own walks

    btAlignedObjectArray<btPersistentManifold*> _islandManifolds;
    btAlignedObjectArray<btCollisionObject*> _islandBodies;
    // The solve under way: its info and sorted constraints, and the batch not yet solved.
    btContactSolverInfo* _solverInfo = nullptr;
    btTypedConstraint** _sortedConstraints = nullptr;
    int _numConstraints = 0;
    btAlignedObjectArray<btCollisionObject*> _batchBodies;
    btAlignedObjectArray<btPersistentManifold*> _batchManifolds;
    btAlignedObjectArray<btTypedConstraint*> _batchConstraints;
};

}  // namespace platform
