#include "platform/scene/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/io/Random.h"
#include "platform/io/Store.h"
#include "platform/math/Prefetch.h"
#include "platform/media/Audio.h"
#include "platform/media/Feedback.h"
#include "platform/media/Haptics.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsEngine.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

namespace {
World* g_current = nullptr;
World* g_previous = nullptr;  // a test may keep a second world alive for a moment

template <class Fn>
void PreOrder(SceneObject& o, Fn&& fn) {
    fn(o);
    // Index loop: a hook may add children while the walk is under way.
    for (size_t i = 0; i < o.transform().children().size(); ++i) PreOrder(o.transform().children()[i]->object(), fn);
}

// The update lists' runnable bits, one per entry.
void SetBit(std::vector<uint64_t>& words, size_t i, bool on) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    uint64_t& word = words[i / 64];
    word = on ? (word | bit) : (word & ~bit);
}

bool Bit(const std::vector<uint64_t>& words, size_t i) { return (words[i / 64] >> (i % 64)) & 1; }
}  // namespace

World::World() : _routines(_time) {
    g_previous = g_current;
    g_current = this;
    _physics = std::make_unique<PhysicsWorld>(*this);
    _navigation = std::make_unique<NavSystem>(*this);
    _tweens = std::make_unique<TweenSystem>(*this);
    _input = std::make_unique<Input>();
    _random = std::make_unique<Random>();
    _audio = std::make_unique<Audio>();
    _haptics = std::make_unique<Haptics>();
    _feedback = std::make_unique<Feedback>(_time, _audio.get());
    _store = std::make_unique<Store>();
}

World::~World() {
    // Objects go first, while the services their OnDisable and OnDestroy reach still exist.
    DestroyEverything();
    _templates.clear();
    _tweens.reset();
    _navigation.reset();
    _physics.reset();
    if (g_current == this) g_current = g_previous;
    if (g_previous == this) g_previous = nullptr;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no world exists");
    return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

void World::SetStore(std::unique_ptr<Store> store) { _store = std::move(store); }

// --- The frame ---------------------------------------------------------------------------

void World::Step(double realSeconds) {
    _phase = Phase::Time;
    float real = static_cast<float>(std::clamp(realSeconds, 0.0, static_cast<double>(Time::kMaxStep)));
    _time.realDt = real;
    _time.dt = real * _time.scale;
    _time.frame += 1;
    _time.time += _time.dt;
    _time.realtime += real;

    _phase = Phase::Input;
    _input->BeginFrame();

    _phase = Phase::Physics;
    _navigation->Step(_time.dt);
    PhysicsEngine::Step(*_physics, _time.dt);

    _phase = Phase::Start;
    RunStarts();

    _phase = Phase::Update;
    // Components created during the phase are not started yet and wait for the next frame.
    // An object destroyed during the frame still takes part until the frame ends.
    // A component disabled or deactivated by an earlier one is skipped.
    RunUpdateList(_updateList, _updateRunnable, [](Component& c) { c.Update(); });

    _phase = Phase::Routines;
    _routines.ResumeDue();

    _phase = Phase::Tweens;
    _tweens->Advance(_time.dt, _time.realDt);

    _phase = Phase::LateUpdate;
    RunUpdateList(_lateUpdateList, _lateUpdateRunnable, [](Component& c) { c.LateUpdate(); });

    _phase = Phase::EndOfFrame;
    FlushDestroyed();
    if (_pendingScene >= 0) {
        int n = _pendingScene;
        _pendingScene = -1;
        try {
            LoadSceneNow(n);
        } catch (const std::exception& e) {
            log::Error("scene {} not loaded: {}", n, e.what());
        }
    }
    _phase = Phase::Idle;
}

// Forced inline: GCC splits the guarded prefetches into a part of their own, reads that part
// as having no effect and drops its calls.
[[gnu::always_inline]] inline void World::PrefetchAhead(Component* const* list, size_t n, size_t at) {
    // A hook's first reads are its component's class, its fields and its object's placement,
    // each a cache line of its own that nothing before it could predict. Asked for far enough
    // ahead, a list of ten thousand bullets waits on none of them: the component's first line
    // first; its fields and its object's lines (found through that line, by then at hand) later.
    if (at + kPrefetchComponents < n) {
        // The class and the object, wherever the line breaks.
        PrefetchBytes(list[at + kPrefetchComponents], sizeof(void*) * 4);
    }
    if (at + kPrefetchObjects < n) {
        const Component& c = *list[at + kPrefetchObjects];
        PrefetchBytes(c._object, kPrefetchObjectBytes);
        if (c._updateReadsBytes != 0)
            PrefetchBytes(reinterpret_cast<const char*>(&c) + c._updateReadsAt, c._updateReadsBytes);
    }
}

template <class Hook>
void World::RunUpdateList(const std::vector<Component*>& list, const std::vector<uint64_t>& runnable, Hook hook) {
    // The entries listed when the phase begins, in list order. A hook may change any bit (or
    // grow the lists), so the word is read again after each call; the bits already passed are
    // masked off, the later ones are seen as they are now.
    const size_t n = list.size();
    for (size_t w = 0, words = (n + 63) / 64; w < words; ++w) {
        const size_t base = w * 64;
        const uint64_t inPhase = n - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - base)) - 1;
        uint64_t ahead = inPhase;
        for (uint64_t live; (live = runnable[w] & ahead) != 0;) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(live));
            ahead &= ~((uint64_t{2} << bit) - 1);  // bit 63: shifts out to zero, leaving none
            PrefetchAhead(list.data(), n, base + bit);  // read again: a hook may grow the list
            hook(*list[base + bit]);
        }
    }
}

void World::ListForUpdates(Component& c) {
    auto add = [](std::vector<Component*>& list, std::vector<uint64_t>& runnable, Component& comp) {
        const auto slot = static_cast<uint32_t>(list.size());
        list.push_back(&comp);
        if (slot % 64 == 0) runnable.push_back(0);
        return slot;
    };
    if (c._hooks & Component::kUpdate) c._updateSlot = add(_updateList, _updateRunnable, c);
    if (c._hooks & Component::kLateUpdate) c._lateUpdateSlot = add(_lateUpdateList, _lateUpdateRunnable, c);
    RefreshRunnable(c);
}

void World::RefreshRunnable(Component& c) {
    const bool on = c._started && c._enabled && !c._frameHooksPaused && c._object->_activeInHierarchy;
    if (c._updateSlot != UINT32_MAX) SetBit(_updateRunnable, c._updateSlot, on);
    if (c._lateUpdateSlot != UINT32_MAX) SetBit(_lateUpdateRunnable, c._lateUpdateSlot, on);
}

void World::CompactUpdateList(std::vector<Component*>& list, std::vector<uint64_t>& runnable,
                              uint32_t Component::*slot) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->_destroyPending) continue;
        if (kept != i) {
            list[kept] = c;
            c->*slot = static_cast<uint32_t>(kept);
            SetBit(runnable, kept, Bit(runnable, i));
        }
        ++kept;
    }
    list.resize(kept);
    runnable.resize((kept + 63) / 64);
    // Bits past the end stay clear, so an entry listed later starts from a clear bit.
    if (kept % 64) runnable.back() &= (uint64_t{1} << (kept % 64)) - 1;
}

void World::RunStarts() {
    // Starts queued by a Start run in the next frame's phase, like any other new component.
    // The two queues trade places and both keep their storage, so a frame that starts
    // components (a pooled tree activated again) allocates nothing once warm.
    std::vector<PendingStart>& queue = _runningStarts;
    queue.swap(_startQueue);
    for (auto& p : queue) {
        if (!HandleTable::Alive(p.key)) continue;
        Component& c = *p.component;
        c._startQueued = false;
        if (c._started || c._destroyPending || !c.isActiveAndEnabled()) continue;
        c._started = true;
        RefreshRunnable(c);
        if (c._hooks & Component::kStart) c.Start();
    }
    queue.clear();
}

// --- Objects and their lifecycle -----------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return Adopt(std::make_unique<SceneObject>(std::move(name)), parent);
}

SceneObject& World::Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    SceneObject& root = *tree;
    if (parent) parent->AdoptChild(std::move(tree));
    else GiveRoot(std::move(tree));
    RegisterTree(root);
    root.RefreshActiveInHierarchy(!parent || parent->_activeInHierarchy);
    if (root._activeInHierarchy) EnterHierarchy(root);
    return root;
}

SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
    return Adopt(original.Clone(), parent);
}

SceneObject& World::Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    auto copy = original.Clone();
    Transform& t = copy->transform();
    if (parent) {
        t.SetLocalRotation(parent->transform().rotation().Inverse() * rotation);
        t.SetLocalPosition(parent->transform().InverseTransformPoint(position));
    } else {
        t.SetLocalRotation(rotation);
        t.SetLocalPosition(position);
    }
    return Adopt(std::move(copy), parent);
}

void World::RegisterTree(SceneObject& root) {
    PreOrder(root, [this](SceneObject& o) {
        o._world = this;
        o._id = _nextId++;
        _objects.push_back(&o);
        for (auto& c : o._components) {
            c->_sequence = _nextSequence++;
            ListForUpdates(*c);
        }
        o.ReportMoved();
    });
}

void World::Register(Component& c) {
    c._sequence = _nextSequence++;
    ListForUpdates(c);
    if (!c._object->_activeInHierarchy) return;
    c._awoken = true;
    if (c._hooks & Component::kAwake) c.Awake();
    if (c._enabled && c._object->_activeInHierarchy && !c._destroyPending) EnableComponent(c);
}

void World::EnterHierarchy(SceneObject& root) { ActivateTree(root); }

void World::ActivateTree(SceneObject& top) {
    top.RefreshActiveInHierarchy(!top.parent() || top.parent()->_activeInHierarchy);
    PreOrder(top, [this](SceneObject& o) {
        for (size_t i = 0; i < o._components.size(); ++i) {
            // A hook may have deactivated or destroyed what is still to come.
            if (!o._activeInHierarchy || o._destroyPending) return;
            Component& c = *o._components[i];
            if (c._destroyPending) continue;
            if (!c._awoken) {
                c._awoken = true;
                if (c._hooks & Component::kAwake) c.Awake();
            }
            if (c._enabled && o._activeInHierarchy) EnableComponent(c);
        }
    });
}

void World::DeactivateTree(SceneObject& top) {
    top.RefreshActiveInHierarchy(!top.parent() || top.parent()->_activeInHierarchy);
    PreOrder(top, [this](SceneObject& o) {
        if (o._activeInHierarchy) return;  // re-activated by a hook meanwhile
        for (size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            DisableComponent(c);
            _routines.StopOwnedBy(c);
        }
    });
}

void World::EnableComponent(Component& c) {
    if (c._onEnableCalled || !c._object->_activeInHierarchy) return;
    if (!c._awoken) {
        c._awoken = true;
        if (c._hooks & Component::kAwake) c.Awake();
        if (!c._enabled || !c._object->_activeInHierarchy) return;
    }
    c._onEnableCalled = true;
    if (c._hooks & Component::kOnEnable) c.OnEnable();
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _startQueue.push_back({&c, c.handleKey()});
    }
}

void World::DisableComponent(Component& c) {
    if (!c._onEnableCalled) return;
    c._onEnableCalled = false;
    if (c._hooks & Component::kOnDisable) c.OnDisable();
}

void World::QueueDestroy(SceneObject& o) {
    if (o._destroyPending) return;
    PreOrder(o, [](SceneObject& x) {
        x._destroyPending = true;
        for (auto& c : x._components) c->_destroyPending = true;
    });
    _destroyQueue.push_back(&o);
}

void World::QueueDestroy(Component& c) {
    if (c._destroyPending) return;
    c._destroyPending = true;
    _componentDestroyQueue.push_back(&c);
}

void World::DestroyTree(SceneObject& top) {
    // Hooks first, parents before children, while every object of the tree still exists.
    PreOrder(top, [this](SceneObject& o) {
        for (size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            if (c._gone) continue;  // a child destroyed on its own in the same frame
            c._gone = true;
            c._destroyPending = true;
            DisableComponent(c);
            if (c._awoken && (c._hooks & Component::kOnDestroy)) c.OnDestroy();
            _routines.StopOwnedBy(c);
        }
    });
}

void World::FlushDestroyed() {
    if (_destroyQueue.empty() && _componentDestroyQueue.empty()) return CompactRoots(false);
    // OnDestroy may destroy more: run until nothing is left, then free in one sweep. The working
    // lists borrow the storage kept from the last flush and give it back at the end, so a frame
    // that destroys something allocates nothing once warm (a flush run from inside a hook
    // finds them empty and works on its own).
    std::vector<SceneObject*> doomed = std::move(_doomed);
    std::vector<Component*> doomedComponents = std::move(_doomedComponents);
    std::vector<SceneObject*> objects = std::move(_flushingObjects);
    std::vector<Component*> comps = std::move(_flushingComponents);
    doomed.clear();
    doomedComponents.clear();
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        objects.swap(_destroyQueue);
        for (SceneObject* o : objects) {
            DestroyTree(*o);
            doomed.push_back(o);
        }
        objects.clear();
        comps.swap(_componentDestroyQueue);
        for (Component* c : comps) {
            if (c->_object->_destroyPending || c->_gone) continue;  // goes with its object
            c->_gone = true;
            DisableComponent(*c);
            if (c->_awoken && (c->_hooks & Component::kOnDestroy)) c->OnDestroy();
            _routines.StopOwnedBy(*c);
            doomedComponents.push_back(c);
        }
        comps.clear();
    }

    CompactUpdateList(_updateList, _updateRunnable, &Component::_updateSlot);
    CompactUpdateList(_lateUpdateList, _lateUpdateRunnable, &Component::_lateUpdateSlot);
    std::erase_if(_startQueue, [](const PendingStart& p) {
        return !HandleTable::Alive(p.key) || p.component->_destroyPending;
    });
    std::erase_if(_objects, [](SceneObject* o) { return o->_destroyPending; });
    std::erase_if(_movedBodies, [](SceneObject* o) { return o->_destroyPending; });

    for (Component* c : doomedComponents) {
        auto& list = c->_object->_components;
        list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
    }
    for (SceneObject* o : doomed) {
        // A child of a doomed parent goes with it; free each tree once, from its top.
        SceneObject* p = o->parent();
        if (p && p->_destroyPending) continue;
        if (p) {
            auto& tk = p->_transform._children;
            tk.erase(std::find(tk.begin(), tk.end(), &o->_transform));
            p->DisownChild(*o);  // frees the tree
        }
    }
    // Every doomed root is freed in this one sweep, in root order, so unloading a scene of N
    // roots costs N, not N².
    CompactRoots(true);
    doomed.clear();
    doomedComponents.clear();
    _doomed = std::move(doomed);
    _doomedComponents = std::move(doomedComponents);
    _flushingObjects = std::move(objects);
    _flushingComponents = std::move(comps);
}

std::unique_ptr<SceneObject> World::TakeRoot(SceneObject& root) {
    const size_t slot = root._ownerSlot;
    if (slot >= _roots.size() || _roots[slot].get() != &root) return nullptr;
    root._ownerSlot = SceneObject::kNoSlot;
    ++_rootHoles;
    return std::move(_roots[slot]);
}

void World::GiveRoot(std::unique_ptr<SceneObject> root) {
    root->_ownerSlot = _roots.size();
    _roots.push_back(std::move(root));
}

void World::CompactRoots(bool freeDestroyed) {
    // Without destroyed roots to free, the holes are closed only once they outnumber the roots:
    // a close costs the roots it moves, no more than the holes made since the last one, so
    // taking a root out stays O(1) over time, and the list never grows past about twice its
    // roots (its storage is kept, so a warm frame allocates nothing).
    if (!freeDestroyed && _rootHoles * 2 <= _roots.size()) return;
    size_t kept = 0;
    for (auto& r : _roots) {
        if (!r) continue;
        if (freeDestroyed && r->_destroyPending) {
            r.reset();
            continue;
        }
        r->_ownerSlot = kept;
        if (&_roots[kept] != &r) _roots[kept] = std::move(r);
        ++kept;
    }
    _roots.resize(kept);
    _rootHoles = 0;
}

SceneObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* o : _objects) {
        if (o->_destroyPending || o->name() != head) continue;
        if (slash == std::string_view::npos) return o;
        if (SceneObject* c = o->FindChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

SceneObject* World::FindById(uint32_t id) const {
    auto it = std::lower_bound(_objects.begin(), _objects.end(), id, [](SceneObject* o, uint32_t v) { return o->_id < v; });
    if (it == _objects.end() || (*it)->_id != id || (*it)->_destroyPending) return nullptr;
    return *it;
}

// --- Templates and scenes ------------------------------------------------------------------

void World::AddTemplate(std::string name, std::unique_ptr<SceneObject> tree) {
    _templates[std::move(name)] = std::move(tree);
}

const SceneObject* World::FindTemplate(std::string_view name) const {
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : it->second.get();
}

void World::SetBounds(const Bounds& b) {
    auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(b.min) || !finite(b.max) || !(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z))
        throw std::invalid_argument("world bounds must be finite with min <= max on every axis");
    _bounds = b;
}

void World::RequestLoadScene(int sceneNumber) { _pendingScene = sceneNumber; }

void World::UnloadScene() {
    for (auto& root : _roots)
        if (root && !root->_survives) QueueDestroy(*root);
    FlushDestroyed();
}

void World::DestroyEverything() {
    for (auto& root : _roots)
        if (root) QueueDestroy(*root);
    FlushDestroyed();
}

void World::LoadSceneNow(int sceneNumber) {
    if (!_sceneBuilder) throw std::runtime_error("no scene builder is installed");
    SceneAdopter adopt = _sceneBuilder(*this, sceneNumber);  // throws before anything changes
    UnloadScene();
    _bounds = kDefaultBounds;  // the new scene sets its own while it is adopted
    adopt(*this);
    _activeScene = sceneNumber;
    _navigation->BuildFromScene();
}

}  // namespace platform
