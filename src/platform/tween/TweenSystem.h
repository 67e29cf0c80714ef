#pragma once
// The world's tweens: timed changes of a transform, a camera's field of view or a plain
// value. The world owns one and advances it once a frame, after the routines and before
// LateUpdate (World::Step, phase 7); game code starts tweens through world().tweens().
//
// Rules every tween follows:
// - It runs on scaled time (time scale 0 freezes it) unless made real-time.
// - Start values are read when it starts, that is at the first advance after its delay.
// - Within a loop the progress is eased (OutQuad unless set; Linear for punch and shake,
//   whose curves carry their own decay). The last loop lands on the final value exactly,
//   then OnComplete fires once.
// - A punch or a shake swings around the start value and ends exactly where it started.
// - A tween whose target object (or camera component) has been destroyed ends silently: no
//   final value, no OnComplete.
// - Tweens started during an advance (from a callback) first advance in the next frame.
//   Tweens advance in the order they were started, so of two on the same value the later wins.
//
// Storage is a pooled vector of slots reused through a free list; starting a tween allocates
// only for the callbacks it is given (and when the pool grows).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace platform {

class World;
class SceneObject;
class Camera;

class TweenSystem final : public Handled {
public:
    // Built by the world's constructor; the clocks reach it through Advance.
    explicit TweenSystem(World& world);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // --- Starters. `seconds` is the length of one loop. -------------------------------------
    Tween Move(SceneObject& target, Vec3 worldPosition, float seconds);
    Tween MoveLocal(SceneObject& target, Vec3 localPosition, float seconds);
    // To Euler degrees (z, then x, then y), the shortest way round.
    Tween Rotate(SceneObject& target, Vec3 worldEulerDegrees, float seconds);
    Tween RotateLocal(SceneObject& target, Vec3 localEulerDegrees, float seconds);
    // By Euler degrees about the object's own axes, whole turns included ({0, 360, 0} spins once).
    Tween RotateBy(SceneObject& target, Vec3 eulerDegrees, float seconds);
    Tween Scale(SceneObject& target, Vec3 localScale, float seconds);

    // Swings `vibrato` times around the start, decaying to nothing; `elasticity` (0..1) is how
    // far the swings go past the start on the far side (0: never).
    Tween PunchPosition(SceneObject& target, Vec3 punch, float seconds, int vibrato = 10,
                        float elasticity = 1);
    Tween PunchScale(SceneObject& target, Vec3 punch, float seconds, int vibrato = 10,
                     float elasticity = 1);
    Tween PunchRotation(SceneObject& target, Vec3 punchDegrees, float seconds, int vibrato = 10,
                        float elasticity = 1);
    // Jumps between `vibrato` pseudo-random offsets of up to `strength` on each axis, decaying
    // to nothing. The offsets come from the tween's own seed (the count of tweens started
    // before it), never from a shared generator, so a replay shakes the same way.
    Tween ShakePosition(SceneObject& target, Vec3 strength, float seconds, int vibrato = 10);
    Tween ShakePosition(SceneObject& target, float strength, float seconds, int vibrato = 10);
    Tween ShakeRotation(SceneObject& target, Vec3 strengthDegrees, float seconds, int vibrato = 10);
    Tween ShakeRotation(SceneObject& target, float strengthDegrees, float seconds, int vibrato = 10);
    // Punch and shake move the local values, so a child swings in its parent's space.

    // The camera's vertical field of view, in degrees.
    Tween FieldOfView(Camera& camera, float degrees, float seconds);

    // Calls onUpdate with the current value on every advance (and with `to` at the end).
    // With an owner, the tween ends silently when the owner is destroyed and KillTarget(owner)
    // reaches it: give one whenever the callback touches a component.
    Tween Value(float from, float to, float seconds, std::function<void(float)> onUpdate);
    Tween Value(SceneObject& owner, float from, float to, float seconds,
                std::function<void(float)> onUpdate);

    // --- By target ---------------------------------------------------------------------------
    // Ends every tween of the object (value tweens it owns included); with `complete` each
    // first jumps to its final value and fires OnComplete. Returns how many ended.
    int KillTarget(const SceneObject& target, bool complete = false);
    // Puts back the start values of every tween of the object and pauses them.
    int RewindTarget(const SceneObject& target);
    void KillAll(bool complete = false);
    bool IsTweening(const SceneObject& target) const;
    int activeCount() const { return _liveCount; }

    // Phase 7 of the frame: scaled and real steps, in seconds.
    void Advance(float scaledDt, float realDt);

private:
    friend class Tween;
    enum class Kind : uint8_t {
        Move, MoveLocal, Rotate, RotateLocal, RotateBy, Scale,
        PunchPosition, PunchScale, PunchRotation, ShakePosition, ShakeRotation,
        FieldOfView, Value,
    };

    struct Slot {
        uint32_t generation = 1;  // moves on when the slot is freed, so old handles read inactive
        bool live = false;
        Kind kind = Kind::Value;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool realTime = false;
        bool paused = false;
        bool started = false;     // start values captured
        bool hasTarget = false;   // a destroyed target ends the tween
        int loops = 1;            // -1: until killed
        int loopsDone = 0;
        int vibrato = 10;
        float elasticity = 1;
        float duration = 0;       // seconds per loop
        float delay = 0;          // seconds
        double delayElapsed = 0;  // seconds
        double loopTime = 0;      // seconds into the current loop
        uint64_t seed = 0;
        Ref<SceneObject> target;
        Ref<Camera> camera;
        Vec3 startV, endV;        // position or scale; for punch and shake, endV is the amount
        Quat startQ, endQ;
        float startF = 0, endF = 0;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
    };
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    Tween Begin(Kind kind, SceneObject* target, float seconds, Ease ease);
    static Slot* Lookup(const Tween& handle);
    Slot* Find(uint32_t slot, uint32_t generation);
    const Slot* Find(uint32_t slot, uint32_t generation) const;
    bool TargetAlive(const Slot& s) const;
    void CaptureStart(Slot& s);
    void Apply(uint32_t slot, float eased);
    void ApplyStart(uint32_t slot);
    void Step(uint32_t slot, double dt);
    void Finish(uint32_t slot, bool fireComplete);
    void Kill(uint32_t slot, bool complete);
    void Rewind(uint32_t slot);
    void Free(uint32_t slot);
    void Compact();

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::vector<Entry> _order;  // live tweens in start order; entries of ended ones are skipped
    int _liveCount = 0;
    uint64_t _started = 0;      // tweens started so far; seeds the shakes
    bool _advancing = false;
    int _walking = 0;           // loops over _order by index under way; compaction waits for them
};

}  // namespace platform
