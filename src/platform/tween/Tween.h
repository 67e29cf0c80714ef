#pragma once
// A handle to one running tween, and the builder of its options. TweenSystem's starters
// (Move, Punch, Value, ...) return one; the setters are chained right after the start:
//
//   world.tweens().Move(door, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f)
//        .OnComplete([this] { ... });
//
// A handle is a small value (system, slot, generation). Once its tween has ended — completed,
// killed, or ended with its target — the handle reads as inactive and every call on it does
// nothing, so keeping one in a component is always safe. Setters are meant for the frame the
// tween starts in; changing the delay or the loops of a tween already under way is allowed but
// takes effect from where it stands.

#include <cstdint>
#include <functional>

#include "platform/scene/Ref.h"
#include "platform/tween/Easing.h"

namespace platform {

class TweenSystem;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop runs backwards, so an even count ends where it began
};

class Tween {
public:
    Tween() = default;  // a handle to nothing: inactive

    // --- Options (each returns the same handle, for chaining) ---------------------------
    Tween SetEase(Ease ease) const;
    // Seconds to wait before the tween starts; its start values are read when the wait ends.
    Tween SetDelay(float seconds) const;
    // How many times it plays in all (1 by default; -1 repeats until killed).
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Runs on real (unscaled) time, so it keeps going while the game is paused.
    Tween SetRealTime(bool realTime = true) const;
    // Called once, after the last loop, or when the tween is killed with `complete`.
    Tween OnComplete(std::function<void()> onComplete) const;

    // --- Control --------------------------------------------------------------------------
    // Ends it now; with `complete` it first jumps to its final value and fires OnComplete.
    void Kill(bool complete = false) const;
    // Puts the target back to the values it had when the tween started and pauses the tween;
    // Play runs it again from the start, delay included.
    void Rewind() const;
    void Pause() const;
    void Play() const;

    // --- State ----------------------------------------------------------------------------
    // Still in the system: waiting out its delay, running or paused.
    bool isActive() const;
    bool isPlaying() const;      // active and not paused
    int completedLoops() const;  // loops fully played so far (0 when inactive)

    explicit operator bool() const { return isActive(); }

private:
    friend class TweenSystem;
    Tween(TweenSystem& system, uint32_t slot, uint32_t generation);

    Ref<TweenSystem> _system;  // null once the world (and its tweens) is gone
    uint32_t _slot = 0;
    uint32_t _generation = 0;  // 0 is never a live generation
};

}  // namespace platform
