#pragma once
// Base of every behaviour attached to a scene object. The world calls the hooks at fixed
// points of the frame (see World::Step); a component overrides only the hooks it needs, and
// the world never calls a hook the concrete class did not override.
//
// Lifecycle, for an object that is (or becomes) active in the hierarchy:
//   Awake once, then OnEnable (each component in turn, parents before children);
//   Start once, at the start of the next frame's update phase, before any Update of it;
//   Update and LateUpdate each frame while enabled and active;
//   OnDisable when the component is disabled or its object leaves the active hierarchy;
//   OnDestroy once, at the end of the frame in which it was destroyed, if Awake ran.
//
// Exit order, as World walks the tree (the same pre-order walk as entering):
//   Deactivating: parents before children, each object's components in the order they were
//   added: OnDisable, then the routines that component owns stop.
//   Destroying (end of frame, in the order the objects were destroyed): parents before
//   children, each component in turn: OnDisable (if enabled), OnDestroy (if Awake ran), then
//   its routines stop, while every object of the tree still exists. An OnDestroy that destroys
//   more is served in the same end of frame. Only then is the memory freed, children first.
//   A component destroyed on its own goes after the objects destroyed in the same round.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RefMap.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;
struct ComponentInfo;
class Component;
template <class T>
void NoteUpdateReads(Component& c, const T& concrete);

// One address per concrete component class: telling a final class apart by it is a pointer
// compare, where a dynamic_cast walks the class's type information (and compares type names
// when the classes differ).
template <class T>
const void* ComponentTypeKey() {
    static const char key = 0;
    return &key;
}

class Component : public Handled {
public:
    Component() = default;
    // A copy (template instantiation) takes the field values; it is not awake, not started
    // and owns no routine.
    Component(const Component& other)
        : Handled(other), _enabled(other._enabled), _frameHooksPaused(other._frameHooksPaused) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called on both objects when a trigger begins to overlap another collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // After a template copy: references the class does not describe for reflection can be
    // redirected here to the copies of objects of the same tree (map: original -> copy).
    virtual void OnCopied(const Component& /*original*/, const RefMap& /*map*/) {}

    SceneObject& object() const { return *_object; }
    Transform& transform() const;
    // The world this component lives in; only valid once its object is in a world.
    World& world() const;
    bool inWorld() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    // For a class whose Update and LateUpdate would do nothing for a while (an effect not
    // playing): the frame skips them until they are resumed, as it skips a disabled component,
    // without the enable and disable hooks. The copy of a template keeps the pause.
    void PauseFrameHooks(bool paused);

public:

    // Routines owned by this component: the first step runs now, up to the first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // A delayed call after `seconds` of scaled time; a routine of this component, so it is
    // dropped if the object leaves the active hierarchy first.
    RoutineHandle Invoke(std::function<void()> call, float seconds);

    // Deferred to the end of the frame, like destroying an object.
    void Destroy();
    bool destroyPending() const { return _destroyPending; }

    // The registered description of the concrete class, or null for an unregistered one.
    const ComponentInfo* info() const;

    // Bits of the hooks the concrete class overrides; set when the component is created.
    enum Hook : uint32_t {
        kAwake = 1, kOnEnable = 2, kStart = 4, kUpdate = 8, kLateUpdate = 16,
        kOnDisable = 32, kOnDestroy = 64, kOnTriggerEnter = 128,
    };
    uint32_t hooks() const { return _hooks; }

    // This component as a T, or null: a pointer compare for a final class. For any other, a
    // dynamic_cast the first time a concrete class is asked, and after that the answer kept
    // for that class (a failed cast walks the type information and compares names, and a
    // blast or a hit asks it of every component on what it touches).
    template <class T>
    T* As() {
        if constexpr (std::is_final_v<T>) {
            return _typeKey == ComponentTypeKey<T>() ? static_cast<T*>(this) : nullptr;
        } else if constexpr (requires(Component* c) { static_cast<T*>(c); }) {
            if (!_typeKey) return dynamic_cast<T*>(this);
            CastAnswer& answer = CastAnswers<T>()[CastAnswerSlot(_typeKey)];
            if (answer.key != _typeKey) {
                answer.key = _typeKey;
                answer.is = dynamic_cast<T*>(this) != nullptr;
            }
            return answer.is ? static_cast<T*>(this) : nullptr;
        } else {
            return dynamic_cast<T*>(this);
        }
    }
    const void* typeKey() const { return _typeKey; }

private:
    // Whether a concrete class (by its key) derives a class asked for; one small table per
    // class asked for and per thread, a slot per key, a clash only asking again.
    struct CastAnswer {
        const void* key = nullptr;
        bool is = false;
    };
    static constexpr size_t kCastAnswers = 16;
    static size_t CastAnswerSlot(const void* key) {
        const auto k = reinterpret_cast<uintptr_t>(key);
        return (k ^ (k >> 4) ^ (k >> 8)) % kCastAnswers;
    }
    template <class T>
    static CastAnswer* CastAnswers() {
        static thread_local CastAnswer answers[kCastAnswers];
        return answers;
    }

    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    template <class T>
    friend void NoteUpdateReads(Component& c, const T& concrete);

    // Where (bytes from the start of the component) the fields an Update of the concrete class
    // reads begin, and how many bytes they span, for the update phase to ask for them ahead;
    // 0 bytes when the class names none (NoteUpdateReads). Declared first, they sit in the
    // first cache line with the class and the object, which that phase reads anyway.
    uint16_t _updateReadsAt = 0;
    uint16_t _updateReadsBytes = 0;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _frameHooksPaused = false;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyPending = false;
    bool _gone = false;  // OnDestroy has run
    uint32_t _hooks = 0;
    // Its places in the world's update and late-update lists (UINT32_MAX when not listed),
    // where the world keeps its runnable bits; each fills what would be padding.
    uint32_t _updateSlot = UINT32_MAX;
    const void* _typeKey = nullptr;  // ComponentTypeKey of the concrete class
    uint32_t _liveRoutines = 0;
    uint32_t _lateUpdateSlot = UINT32_MAX;
    uint64_t _sequence = 0;  // creation order in the world
    mutable const ComponentInfo* _info = nullptr;
    mutable bool _infoLooked = false;
    std::unique_ptr<Component> (*_clone)(const Component&) = nullptr;
};

// A class whose Update reads a few fields each frame, in one stretch away from the start of the
// object, names them with `static std::span<const std::byte> UpdateReads(const T&)`; the
// update phase then asks for them while it runs the components before.
template <class T>
void NoteUpdateReads(Component& c, const T& concrete) {
    if constexpr (requires { T::UpdateReads(concrete); }) {
        const auto reads = T::UpdateReads(concrete);
        const auto* base = reinterpret_cast<const std::byte*>(&c);
        c._updateReadsAt = static_cast<uint16_t>(reads.data() - base);
        c._updateReadsBytes = static_cast<uint16_t>(reads.size());
    }
}

// Which hooks T overrides: a hook T inherits unchanged keeps Component's member type.
template <class T>
constexpr uint32_t HooksOf() {
    uint32_t h = 0;
    if (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) h |= Component::kAwake;
    if (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) h |= Component::kOnEnable;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= Component::kStart;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= Component::kUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= Component::kLateUpdate;
    if (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) h |= Component::kOnDisable;
    if (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) h |= Component::kOnDestroy;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        h |= Component::kOnTriggerEnter;
    return h;
}

}  // namespace platform
