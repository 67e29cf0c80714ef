/*
 * Runs coroutines on behalf of components, one step at a time. Start takes over the coroutine,
 * records it in a RoutineState and runs its first step; each await then writes into that state
 * what it waits for, and ResumeDue resumes the routines whose wait is over. Finish destroys the
 * coroutine and takes its id out of _byId, so an id found there means a routine that has not
 * ended; Stop, IsRunning and waits on other routines rely on that.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"

#include "platform/Component.h"
#include "platform/Time.h"

namespace platform {

namespace {
// Ten steps of 0.1 add up to 0.9999999999999999, so without this a one-second wait could end a
// frame late.
constexpr double kWaitTolerance = 1e-6;  // seconds: absorbs rounding of summed frame steps

// Start stores the state in the promise before the first resume, so an await can count on it.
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
        // Rethrown only to let the clauses below tell the exception's type; nothing leaves this
        // function.
        throw;
    } catch (const std::exception& e) {
        log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::Error("routine ended by an exception");
    }
}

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
    // Moved into the state, where Due calls it on later passes until it holds.
    s.until = std::move(condition);
}

void WaitForRoutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& s = StateOf(h);
    BeginWait(s, WaitKind::Routine, 0, 0);
    // Kept as an id, not a pointer: a routine that has ended, even before this wait began, is
    // simply not found.
    s.waitFor = other.id;
}

RoutineScheduler::~RoutineScheduler() {
    // Bypasses Finish, so no owner is touched here.
    for (auto& s : _routines)
        if (s->handle) s->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return {};
    auto state = std::make_unique<RoutineState>();
    RoutineState& s = *state;
    s.handle = h;
    s.scheduler = this;
    s.owner = &owner;
    s.ownerKey = owner.handleKey();
    s.id = _nextId++;
    h.promise().state = &s;
    // States are held by pointer, so references to them survive the list growing when a step
    // starts another routine.
    _routines.push_back(std::move(state));
    _byId.emplace(s.id, &s);
    ++owner._liveRoutines;
    // Made before Resume: a routine that ends in its first step may have its state freed there,
    // leaving `s` dangling.
    RoutineHandle handle{s.id};
    Resume(s);  // the first step runs inside the starting call
    return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.wait = WaitKind::None;
    s.until = nullptr;
    s.running = true;
    s.handle.resume();
    s.running = false;
    // Must stay the last use of `s`, which Finish may free.
    if (s.stopped || s.handle.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    // A state finished during a pass stays listed until the pass ends, so a second call must do
    // nothing.
    if (!s.handle) return;
    s.handle.destroy();
    s.handle = nullptr;
    s.until = nullptr;
    _byId.erase(s.id);
    // The owner may be gone by now; its pointer is followed only while its key is alive.
    if (HandleTable::Alive(s.ownerKey) && s.owner->_liveRoutines > 0) --s.owner->_liveRoutines;
    if (!_resuming) {
        // Outside the resume pass the list can shrink at once; during it, the pass compacts.
        auto it = std::find_if(_routines.begin(), _routines.end(), [&](auto& p) { return p.get() == &s; });
        if (it != _routines.end()) _routines.erase(it);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = _byId.find(handle.id);
    if (it == _byId.end()) return;
    RoutineState& s = *it->second;
    if (s.running) {
        // A routine stopped from inside its own step ends when that step reaches its wait.
        s.stopped = true;
        return;
    }
    Finish(s);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    if (owner._liveRoutines == 0) return;
    // Collected first, because Stop can shrink _routines and would break a loop over it.
    std::vector<RoutineHandle> mine;
    for (auto& s : _routines)
        if (s->handle && s->owner == &owner && !s->stopped) mine.push_back({s->id});
    for (RoutineHandle h : mine) Stop(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return _byId.count(handle.id) != 0; }

bool RoutineScheduler::Due(const RoutineState& s) const {
    // A wait begun in frame 10 is first tested in frame 11, even one of zero seconds.
    if (s.waitFrame >= _time.frame) return false;  // never in the frame the wait began
    switch (s.wait) {
        case WaitKind::ScaledSeconds: return _time.time - s.waitStart >= s.waitSeconds - kWaitTolerance;
        case WaitKind::RealSeconds: return _time.realtime - s.waitStart >= s.waitSeconds - kWaitTolerance;
        case WaitKind::Frame: return true;
        case WaitKind::Until: return !s.until || s.until();
        // If the awaited routine sits earlier in the list, the waiter can resume in the same pass
        // in which it ends; otherwise in the next.
        case WaitKind::Routine: return !IsRunning({s.waitFor});
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    _resuming = true;
    // Routines started during the pass ran their first step already; they wait for a later frame.
    const size_t n = _routines.size();
    // By index, since a step that starts a routine may reallocate the list.
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *_routines[i];
        if (!s.handle || s.running) continue;
        if (!HandleTable::Alive(s.ownerKey)) {
            Finish(s);
            continue;
        }
        if (Due(s)) Resume(s);
    }
    _resuming = false;
    std::erase_if(_routines, [](auto& p) { return !p->handle; });
}

}  // namespace platform
