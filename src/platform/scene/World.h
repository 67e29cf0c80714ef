#pragma once
// The world: every live scene object, the clocks, the routines and the engine services, and
// the frame loop. One world lives for the whole process; scenes load into it by number.
//
// Frame order (World::Step, one call per frame with the real frame time):
//   1. Time: real step = frame time capped at 1/3 s; scaled step = real step × time scale.
//   2. Input snapshot.
//   3. Navigation agents move (scaled time); physics step (scaled time); trigger entries.
//   4. Pending Start calls.
//   5. Update of every enabled component of every active object, in creation order.
//   6. Routines whose wait is over resume, in start order.
//   7. Tweens advance.
//   8. LateUpdate.
//   9. End of frame: deferred destruction, then a requested scene load.
// Drawing, in the windowed game, comes after Step returns.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace platform {

class PhysicsWorld;
class NavSystem;
class TweenSystem;
class Input;
class Random;
class Store;
class Audio;
class Haptics;
class Feedback;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this process (the last one constructed and not yet destroyed). Game code
    // that has no component at hand (static callbacks) reaches the engine through it.
    static World& Current();
    static bool HasCurrent();

    // One frame with the given real frame time, in seconds.
    void Step(double realSeconds);

    // --- Objects --------------------------------------------------------------------------
    // A new empty object, active, at the origin; a root unless a parent is given.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes a detached tree into the world (as a root, or under a parent keeping its local
    // placement) and runs Awake and OnEnable for what is active in the hierarchy.
    SceneObject& Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
    // Deep copy of a template. The copy keeps the template's local placement (or takes the
    // given world position and rotation) and stays inactive if the template root is.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);

    // Every live object (pending destruction included), in creation order.
    const std::vector<SceneObject*>& objects() const { return _objects; }
    // First live object by name (or path "a/b" from a root's name), active or not.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindById(uint32_t id) const;
    template <class T>
    T* FindComponent(bool includeInactive = true) const {
        for (SceneObject* o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = true) const {
        for (SceneObject* o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->activeInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
    }

    // --- Templates ------------------------------------------------------------------------
    // Stored, detached object trees by name; they survive scene loads.
    void AddTemplate(std::string name, std::unique_ptr<SceneObject> tree);
    const SceneObject* FindTemplate(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<SceneObject>, std::less<>>& templates() const { return _templates; }

    // --- Scenes ---------------------------------------------------------------------------
    // Reads scene N (installed by the content layer) and returns what adopts it into the
    // world. Reading throws, touching nothing, if the scene cannot be read; the old scene is
    // unloaded only once the new one has been read, so nothing is ever half-loaded.
    using SceneAdopter = std::function<void(World&)>;
    using SceneBuilder = std::function<SceneAdopter(World&, int sceneNumber)>;
    void SetSceneBuilder(SceneBuilder builder) { _sceneBuilder = std::move(builder); }
    // Takes effect at the end of the current frame (after deferred destruction).
    void RequestLoadScene(int sceneNumber);
    // Unloads the current scene and builds the new one at once (outside a frame). Throws,
    // keeping the current scene, if the new one cannot be read.
    void LoadSceneNow(int sceneNumber);
    int activeScene() const { return _activeScene; }
    bool loadPending() const { return _pendingScene >= 0; }

    // --- Bounds -----------------------------------------------------------------------------
    // The box, in world units, that every position of the current scene lies in. A scene sets
    // it when it loads (its "bounds"); positions from outside (content, the console) are refused
    // beyond it and moving things are kept inside it, so no per-frame work meets a position
    // without limit. Until a scene says otherwise, kDefaultBounds.
    static constexpr Bounds kDefaultBounds{{-1000, -1000, -1000}, {1000, 1000, 1000}};
    const Bounds& bounds() const { return _bounds; }
    // Takes a box with min <= max on every axis, every coordinate finite; anything else is a
    // programming error the content layer refuses before it gets here (throws std::invalid_argument).
    void SetBounds(const Bounds& b);

    // --- Clocks and services ----------------------------------------------------------------
    Time& time() { return _time; }
    const Time& time() const { return _time; }
    RoutineScheduler& routines() { return _routines; }
    PhysicsWorld& physics() { return *_physics; }
    NavSystem& navigation() { return *_navigation; }
    TweenSystem& tweens() { return *_tweens; }
    Input& input() { return *_input; }
    Random& random() { return *_random; }
    Audio& audio() { return *_audio; }
    Haptics& haptics() { return *_haptics; }
    Feedback& feedback() { return *_feedback; }
    Store& store() { return *_store; }
    // The app replaces the in-memory store with the stored settings file.
    void SetStore(std::unique_ptr<Store> store);

    // The phase the frame is in.
    enum class Phase { Idle, Time, Input, Physics, Start, Update, Routines, Tweens, LateUpdate, EndOfFrame };

private:
    friend class SceneObject;
    friend class Component;
    // The engine's own view of the loop (internal/WorldEngine.h), which the game cannot include.
    friend class WorldEngine;

    void Register(Component& c);
    // Puts a component on the lists of the hooks it has, with its runnable bit.
    void ListForUpdates(Component& c);
    // Brings a component's runnable bits in line with its started, enabled and active-in-
    // hierarchy state; called wherever one of the three changes.
    void RefreshRunnable(Component& c);
    // Drops the destroyed components from an update list, carrying the kept ones' bits along.
    void CompactUpdateList(std::vector<Component*>& list, std::vector<uint64_t>& runnable,
                           uint32_t Component::*slot);
    template <class Hook>
    void RunUpdateList(const std::vector<Component*>& list, const std::vector<uint64_t>& runnable, Hook hook);
    // RunUpdateList, before the hook of entry `at` of the `n` listed as the phase began: the
    // memory of the entries some way ahead.
    static void PrefetchAhead(Component* const* list, size_t n, size_t at);
    // How far ahead (entries) a component's first line is asked for, and its fields and its
    // object's placement (the object's first bytes) once that line has had time to arrive.
    static constexpr size_t kPrefetchComponents = 16;
    static constexpr size_t kPrefetchObjects = 8;
    static constexpr size_t kPrefetchObjectBytes = 112;
    void RegisterTree(SceneObject& root);
    // A root leaves its slot empty (a hole) rather than closing the gap, so taking one out costs
    // the same with ten roots or ten thousand; the world closes the holes at the end of a frame.
    std::unique_ptr<SceneObject> TakeRoot(SceneObject& root);
    void GiveRoot(std::unique_ptr<SceneObject> root);
    // Closes the holes (once they outnumber the roots, or always when `freeDestroyed`, which
    // also frees the roots pending destruction); end of frame only, never during a walk.
    void CompactRoots(bool freeDestroyed);
    void EnterHierarchy(SceneObject& root);
    void ActivateTree(SceneObject& o);
    void DeactivateTree(SceneObject& o);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueDestroy(SceneObject& o);
    void QueueDestroy(Component& c);
    void FlushDestroyed();
    void DestroyNow(SceneObject& o);
    void UnloadScene();
    void DestroyEverything();
    void DestroyTree(SceneObject& o);
    void RunStarts();

    Time _time;
    RoutineScheduler _routines;
    Phase _phase = Phase::Idle;

    // In the order they became roots; null entries are holes left by roots taken out (given a
    // parent), skipped by every walk and closed by CompactRoots.
    std::vector<std::unique_ptr<SceneObject>> _roots;
    size_t _rootHoles = 0;
    std::vector<SceneObject*> _objects;           // creation order
    std::vector<Component*> _updateList;           // components with Update, creation order
    std::vector<Component*> _lateUpdateList;       // components with LateUpdate
    // One bit per entry of each list: started, enabled and active in the hierarchy. The loops
    // read these words instead of three fields of every listed component, most of which (idle
    // pooled bullets) would cost a cache miss each only to be skipped.
    std::vector<uint64_t> _updateRunnable;
    std::vector<uint64_t> _lateUpdateRunnable;
    struct PendingStart {
        Component* component;
        HandleTable::Key key;
    };
    std::vector<PendingStart> _startQueue;
    std::vector<PendingStart> _runningStarts;  // the queue RunStarts is walking, empty between frames
    std::vector<SceneObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    // FlushDestroyed's working lists, kept between frames for their storage.
    std::vector<SceneObject*> _flushingObjects;
    std::vector<Component*> _flushingComponents;
    std::vector<SceneObject*> _doomed;
    std::vector<Component*> _doomedComponents;
    std::vector<SceneObject*> _movedBodies;
    uint32_t _nextId = 1;
    uint64_t _nextSequence = 1;

    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> _templates;
    SceneBuilder _sceneBuilder;
    int _activeScene = -1;
    Bounds _bounds = kDefaultBounds;
    int _pendingScene = -1;

    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<NavSystem> _navigation;
    std::unique_ptr<TweenSystem> _tweens;
    std::unique_ptr<Input> _input;
    std::unique_ptr<Random> _random;
    std::unique_ptr<Audio> _audio;
    std::unique_ptr<Haptics> _haptics;
    std::unique_ptr<Feedback> _feedback;
    std::unique_ptr<Store> _store;
};

}  // namespace platform
