#include "platform/routines/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/io/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Time.h"

namespace platform {

namespace {
constexpr double kWaitTolerance = 1e-6;  // seconds: absorbs rounding of summed frame steps

RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> h) { return *h.promise().state; }

void BeginWait(RoutineState& s, WaitKind kind, double start, double seconds) {
    s.wait = kind;
    s.waitStart = start;
    s.waitSeconds = seconds;
    s.waitFrame = s.scheduler->time().frame;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends alone; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::Error("routine ended by an exception");
    }
}

// --- Frames -------------------------------------------------------------------------------

namespace {
// Recycled coroutine frames by size class (64-byte steps up to 4 KiB; larger frames go to the
// heap). The game runs on one thread and frames are few, so plain free lists serve.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kFramesPerBlock = 16;

struct FreeFrame {
    FreeFrame* next;
};

FreeFrame*& FreeList(std::size_t cls) {
    static FreeFrame* lists[kFrameClasses] = {};
    return lists[cls];
}

std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t cls = FrameClass(size);
    if (cls >= kFrameClasses) return ::operator new(size);
    FreeFrame*& head = FreeList(cls);
    if (!head) {
        // Frames of a class are made a block at a time (and never given back, like every
        // frame here), so a fight reaching a new high of blasts under way reaches the heap
        // once a block rather than once a blast.
        char* block = static_cast<char*>(::operator new(kFramesPerBlock * cls * kFrameStep));
        for (std::size_t i = kFramesPerBlock; i-- > 0;) {
            auto* f = reinterpret_cast<FreeFrame*>(block + i * cls * kFrameStep);
            f->next = head;
            head = f;
        }
    }
    FreeFrame* f = head;
    head = f->next;
    return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t cls = FrameClass(size);
    if (cls >= kFrameClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = FreeList(cls);
    FreeList(cls) = f;
}

// --- Waits --------------------------------------------------------------------------------

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& s = StateOf(h);
    BeginWait(s, WaitKind::ScaledSeconds, s.scheduler->time().time, seconds);
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& s = StateOf(h);
    BeginWait(s, WaitKind::RealSeconds, s.scheduler->time().realtime, seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    BeginWait(StateOf(h), WaitKind::Frame, 0, 0);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = StateOf(h);
    BeginWait(s, WaitKind::Until, 0, 0);
    s.until = std::move(condition);
}

void WaitForRoutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& s = StateOf(h);
    BeginWait(s, WaitKind::Routine, 0, 0);
    s.waitFor = other.id;
}

RoutineScheduler::~RoutineScheduler() {
    for (RoutineState* s : _routines)
        if (s->handle) s->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return {};
    if (_spare.empty()) GrowStates();
    RoutineState& s = *_spare.back();
    _spare.pop_back();
    s = RoutineState{};
    s.handle = h;
    s.scheduler = this;
    s.owner = &owner;
    s.ownerKey = owner.handleKey();
    if (_freeSlots.empty()) {
        s.slot = static_cast<uint32_t>(_bySlot.size());
        _bySlot.push_back(&s);
    } else {
        s.slot = _freeSlots.back();
        _freeSlots.pop_back();
        _bySlot[s.slot] = &s;
    }
    s.id = (static_cast<uint64_t>(++_generation) << 32) | s.slot;
    h.promise().state = &s;
    _routines.push_back(&s);
    ++_running;
    ++owner._liveRoutines;
    RoutineHandle handle{s.id};
    Resume(s);  // the first step runs inside the starting call
    return handle;
}

RoutineState* RoutineScheduler::Find(uint64_t id) const {
    auto slot = static_cast<uint32_t>(id & 0xffffffffu);
    if (id == 0 || slot >= _bySlot.size()) return nullptr;
    RoutineState* s = _bySlot[slot];
    return s && s->id == id ? s : nullptr;
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.wait = WaitKind::None;
    s.until = nullptr;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.stopped || s.handle.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (!s.handle) return;
    s.handle.destroy();
    s.handle = nullptr;
    s.until = nullptr;
    _bySlot[s.slot] = nullptr;
    _freeSlots.push_back(s.slot);
    --_running;
    if (HandleTable::Alive(s.ownerKey) && s.owner->_liveRoutines > 0) --s.owner->_liveRoutines;
    if (!_resuming && _holdList == 0) {
        // Outside a pass over the list it can shrink at once; during one, the pass compacts.
        if (auto it = std::find(_routines.begin(), _routines.end(), &s); it != _routines.end()) {
            _spare.push_back(&s);
            _routines.erase(it);
        }
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    RoutineState* s = Find(handle.id);
    if (!s) return;
    if (s->running) {
        // A routine stopped from inside its own step ends when that step reaches its wait.
        s->stopped = true;
        return;
    }
    Finish(*s);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    if (owner._liveRoutines == 0) return;
    ++_holdList;
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.handle && s.owner == &owner && !s.stopped) Stop({s.id});
    }
    --_holdList;
    if (_holdList == 0 && !_resuming) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return Find(handle.id) != nullptr; }

void RoutineScheduler::Compact() {
    for (RoutineState* p : _routines)
        if (!p->handle) _spare.push_back(p);
    std::erase_if(_routines, [](const RoutineState* p) { return !p->handle; });
}

void RoutineScheduler::GrowStates() {
    // A block an eighth of the states made (at least kStatesPerBlock), so that the count of
    // blocks grows with the log of the routines; a list with room for fewer than are made takes
    // room for twice as many, so that most later blocks find it there.
    const size_t count = std::max(kStatesPerBlock, _made / 8);
    _blocks.push_back(std::make_unique<RoutineState[]>(count));
    _made += count;
    auto keepRoom = [this](auto& list) {
        if (list.capacity() < _made) list.reserve(2 * _made);
    };
    keepRoom(_spare);
    keepRoom(_routines);
    keepRoom(_bySlot);
    keepRoom(_freeSlots);
    RoutineState* block = _blocks.back().get();
    for (size_t i = count; i-- > 0;) _spare.push_back(&block[i]);
}

bool RoutineScheduler::Due(const RoutineState& s) const {
    if (s.waitFrame >= _time.frame) return false;  // never in the frame the wait began
    switch (s.wait) {
        case WaitKind::ScaledSeconds: return _time.time - s.waitStart >= s.waitSeconds - kWaitTolerance;
        case WaitKind::RealSeconds: return _time.realtime - s.waitStart >= s.waitSeconds - kWaitTolerance;
        case WaitKind::Frame: return true;
        case WaitKind::Until: return !s.until || s.until();
        case WaitKind::Routine: return !IsRunning({s.waitFor});
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    _resuming = true;
    // Routines started during the pass ran their first step already; they wait for a later frame.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        // Each state and its owner's handle slot are lines nothing could predict: the state
        // is asked for some way ahead, its owner's slot once the state has had time to arrive.
        if (i + kPrefetchStates < n) __builtin_prefetch(_routines[i + kPrefetchStates]);
        if (i + kPrefetchOwners < n) HandleTable::Prefetch(_routines[i + kPrefetchOwners]->ownerKey);
        RoutineState& s = *_routines[i];
        if (!s.handle || s.running) continue;
        if (!HandleTable::Alive(s.ownerKey)) {
            Finish(s);
            continue;
        }
        if (Due(s)) Resume(s);
    }
    _resuming = false;
    Compact();
}

}  // namespace platform
