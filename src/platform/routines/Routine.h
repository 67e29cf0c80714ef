#pragma once
// Routines: step-wise tasks on C++20 coroutines, owned by a component.
//
//   platform::Routine Hero::Blink() {
//       co_await platform::WaitSeconds(0.5f);      // scaled game time
//       co_await platform::WaitRealSeconds(1.0f);  // real time, runs while paused
//       co_await platform::NextFrame();
//   }
//   StartRoutine(Blink());
//
// The first step runs inside StartRoutine. A wait of s seconds resumes in the first frame whose
// accumulated time since the wait began is at least s (1e-6 s tolerance); waits resume in the
// routines phase of the frame, in start order. A routine ends when its body returns, when it is
// stopped through its handle, or when its owner is deactivated or destroyed.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class Component;
struct Time;
struct RoutineState;
class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of recycled blocks, so a routine started on every shot or
        // blast allocates nothing once the game has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
    std::coroutine_handle<promise_type> release() {
        auto h = _h;
        _h = nullptr;
        return h;
    }
    std::coroutine_handle<promise_type> _h;
};

// Names one started routine; reads as not running once it has ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frame, Until, Routine };

// What the routines phase reads of every routine each frame (whether it is due, and whether its
// owner lives) comes first and fits one cache line with the rest of the hot fields; a state
// starts a line of its own, so a horde of waiting routines costs a line each.
struct alignas(64) RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    HandleTable::Key ownerKey;
    double waitStart = 0;      // clock reading when the wait began (scaled or real seconds)
    double waitSeconds = 0;
    int64_t waitFrame = 0;     // frame in which the wait began; resumes only in a later one
    WaitKind wait = WaitKind::None;
    uint32_t slot = 0;  // in the scheduler's table of live routines
    bool stopped = false;
    bool running = false;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    uint64_t id = 0;
    std::function<bool()> until;
    uint64_t waitFor = 0;      // routine id awaited
};

// Awaitables. Each names its clock.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
// Checked once a frame, in the routines phase.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
// Resumes in the routines phase of the first frame after the other routine has ended.
struct WaitForRoutine {
    RoutineHandle other;
    explicit WaitForRoutine(RoutineHandle o) : other(o) {}
    bool await_ready() const noexcept { return other.id == 0; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // The routines phase of the frame.
    void ResumeDue();
    size_t runningCount() const { return _running; }

    const Time& time() const { return _time; }

private:
    bool Due(const RoutineState& s) const;
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    RoutineState* Find(uint64_t id) const;
    void Compact();

    // Makes a block of fresh states spare and gives every list room for them all, so a horde
    // whose running routines reach a new high allocates once in a while, not per routine.
    void GrowStates();

    static constexpr size_t kStatesPerBlock = 64;  // the least a block holds
    size_t _made = 0;  // states in all blocks
    // How far ahead of the routines phase's walk (routines) a state and its owner's slot are
    // asked for.
    static constexpr size_t kPrefetchStates = 12;
    static constexpr size_t kPrefetchOwners = 6;

    const Time& _time;
    std::vector<std::unique_ptr<RoutineState[]>> _blocks;  // own every state
    std::vector<RoutineState*> _routines;                  // start order
    std::vector<RoutineState*> _spare;                     // ended states, reused by Start
    // Live routines by slot; a handle's id is (generation << 32 | slot), so an ended
    // routine's handle never finds the slot's next tenant.
    std::vector<RoutineState*> _bySlot;
    std::vector<uint32_t> _freeSlots;
    uint32_t _generation = 0;
    size_t _running = 0;
    int _holdList = 0;  // while > 0, ended states stay in _routines until Compact
    bool _resuming = false;
};

}  // namespace platform
