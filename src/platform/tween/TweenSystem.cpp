#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/io/Random.h"
#include "platform/media/Camera.h"
#include "platform/scene/SceneObject.h"

namespace platform {

namespace {

// Same tolerance as the routines' waits: a loop of s seconds ends in the first advance whose
// accumulated time reaches s - 1e-6.
constexpr double kTolerance = 1e-6;

// Marks a loop over _order by index, so that nothing compacts the list under it.
class Walk {
public:
    explicit Walk(int& depth) : _depth(depth) { ++_depth; }
    ~Walk() { --_depth; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    int& _depth;
};

}  // namespace

TweenSystem::TweenSystem(World& /*world*/) {}
TweenSystem::~TweenSystem() = default;

// --- Starting ---------------------------------------------------------------------------------

Tween TweenSystem::Begin(Kind kind, SceneObject* target, float seconds, Ease ease) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[index];
    uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.kind = kind;
    s.ease = ease;
    s.duration = std::max(seconds, 0.0f);
    s.seed = ++_started;
    if (target) {
        s.target = target;
        s.hasTarget = true;
    }
    if (_order.size() > 32 && _order.size() > 2 * static_cast<size_t>(_liveCount)) Compact();
    _order.push_back({index, generation});
    ++_liveCount;
    return Tween(*this, index, generation);
}

Tween TweenSystem::Move(SceneObject& target, Vec3 worldPosition, float seconds) {
    Tween t = Begin(Kind::Move, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endV = worldPosition;
    return t;
}

Tween TweenSystem::MoveLocal(SceneObject& target, Vec3 localPosition, float seconds) {
    Tween t = Begin(Kind::MoveLocal, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endV = localPosition;
    return t;
}

Tween TweenSystem::Rotate(SceneObject& target, Vec3 worldEulerDegrees, float seconds) {
    Tween t = Begin(Kind::Rotate, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endQ = Quat::Euler(worldEulerDegrees);
    return t;
}

Tween TweenSystem::RotateLocal(SceneObject& target, Vec3 localEulerDegrees, float seconds) {
    Tween t = Begin(Kind::RotateLocal, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endQ = Quat::Euler(localEulerDegrees);
    return t;
}

Tween TweenSystem::RotateBy(SceneObject& target, Vec3 eulerDegrees, float seconds) {
    Tween t = Begin(Kind::RotateBy, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endV = eulerDegrees;
    return t;
}

Tween TweenSystem::Scale(SceneObject& target, Vec3 localScale, float seconds) {
    Tween t = Begin(Kind::Scale, &target, seconds, Ease::OutQuad);
    _slots[t._slot].endV = localScale;
    return t;
}

Tween TweenSystem::PunchPosition(SceneObject& target, Vec3 punch, float seconds, int vibrato,
                                 float elasticity) {
    Tween t = Begin(Kind::PunchPosition, &target, seconds, Ease::Linear);
    Slot& s = _slots[t._slot];
    s.endV = punch;
    s.vibrato = std::max(vibrato, 1);
    s.elasticity = Clamp01(elasticity);
    return t;
}

Tween TweenSystem::PunchScale(SceneObject& target, Vec3 punch, float seconds, int vibrato,
                              float elasticity) {
    Tween t = PunchPosition(target, punch, seconds, vibrato, elasticity);
    _slots[t._slot].kind = Kind::PunchScale;
    return t;
}

Tween TweenSystem::PunchRotation(SceneObject& target, Vec3 punchDegrees, float seconds, int vibrato,
                                 float elasticity) {
    Tween t = PunchPosition(target, punchDegrees, seconds, vibrato, elasticity);
    _slots[t._slot].kind = Kind::PunchRotation;
    return t;
}

Tween TweenSystem::ShakePosition(SceneObject& target, Vec3 strength, float seconds, int vibrato) {
    Tween t = Begin(Kind::ShakePosition, &target, seconds, Ease::Linear);
    Slot& s = _slots[t._slot];
    s.endV = strength;
    s.vibrato = std::max(vibrato, 1);
    return t;
}

Tween TweenSystem::ShakePosition(SceneObject& target, float strength, float seconds, int vibrato) {
    return ShakePosition(target, Vec3{strength, strength, strength}, seconds, vibrato);
}

Tween TweenSystem::ShakeRotation(SceneObject& target, Vec3 strengthDegrees, float seconds, int vibrato) {
    Tween t = ShakePosition(target, strengthDegrees, seconds, vibrato);
    _slots[t._slot].kind = Kind::ShakeRotation;
    return t;
}

Tween TweenSystem::ShakeRotation(SceneObject& target, float strengthDegrees, float seconds, int vibrato) {
    return ShakeRotation(target, Vec3{strengthDegrees, strengthDegrees, strengthDegrees}, seconds, vibrato);
}

Tween TweenSystem::FieldOfView(Camera& camera, float degrees, float seconds) {
    Tween t = Begin(Kind::FieldOfView, &camera.object(), seconds, Ease::OutQuad);
    Slot& s = _slots[t._slot];
    s.camera = &camera;
    s.endF = degrees;
    return t;
}

Tween TweenSystem::Value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
    Tween t = Begin(Kind::Value, nullptr, seconds, Ease::OutQuad);
    Slot& s = _slots[t._slot];
    s.startF = from;
    s.endF = to;
    s.onUpdate = std::move(onUpdate);
    return t;
}

Tween TweenSystem::Value(SceneObject& owner, float from, float to, float seconds,
                         std::function<void(float)> onUpdate) {
    Tween t = Value(from, to, seconds, std::move(onUpdate));
    Slot& s = _slots[t._slot];
    s.target = &owner;
    s.hasTarget = true;
    return t;
}

// --- Lookup -----------------------------------------------------------------------------------

TweenSystem::Slot* TweenSystem::Find(uint32_t slot, uint32_t generation) {
    if (slot >= _slots.size()) return nullptr;
    Slot& s = _slots[slot];
    return s.live && s.generation == generation ? &s : nullptr;
}

TweenSystem::Slot* TweenSystem::Lookup(const Tween& handle) {
    TweenSystem* system = handle._system.get();
    return system ? system->Find(handle._slot, handle._generation) : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(uint32_t slot, uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Find(slot, generation);
}

bool TweenSystem::TargetAlive(const Slot& s) const {
    if (!s.hasTarget) return true;
    if (!s.target) return false;
    return s.kind != Kind::FieldOfView || s.camera;
}

// --- Values -----------------------------------------------------------------------------------

namespace {

// Punch: sin swings that decay linearly to exactly zero at t = 1; the far-side swings are
// scaled by the elasticity.
float PunchWeight(float t, int vibrato, float elasticity) {
    t = Clamp01(t);
    float w = std::sin(kPi * static_cast<float>(vibrato) * t) * (1 - t);
    return w < 0 ? w * elasticity : w;
}

// One pseudo-random key of a shake, each axis in -1..1. Keys 0 and `last` are the start.
Vec3 ShakeKey(uint64_t seed, int key, int last) {
    if (key <= 0 || key >= last) return {};
    Random r(seed * 0x9e3779b97f4a7c15ull + static_cast<uint64_t>(key));
    float x = r.Range(-1.0f, 1.0f), y = r.Range(-1.0f, 1.0f), z = r.Range(-1.0f, 1.0f);
    return {x, y, z};
}

// `vibrato` random keys between the start and the end, each reached in turn: a shake of
// vibrato 1 goes out once and comes back (with keys at both ends counted among the vibrato,
// it never left the start).
Vec3 ShakeOffset(float t, uint64_t seed, int vibrato, Vec3 strength) {
    t = Clamp01(t);
    const int last = vibrato + 1;
    float at = t * static_cast<float>(last);
    int key = std::min(static_cast<int>(at), last - 1);
    float f = at - static_cast<float>(key);
    Vec3 k = Lerp(ShakeKey(seed, key, last), ShakeKey(seed, key + 1, last), f);
    return k.Scale(strength) * (1 - t);
}

}  // namespace

void TweenSystem::CaptureStart(Slot& s) {
    s.started = true;
    SceneObject* o = s.target.get();
    if (!o && s.kind != Kind::Value) return;
    switch (s.kind) {
        case Kind::Move: s.startV = o->transform().position(); break;
        case Kind::MoveLocal:
        case Kind::PunchPosition:
        case Kind::ShakePosition: s.startV = o->transform().localPosition(); break;
        case Kind::Rotate: s.startQ = o->transform().rotation(); break;
        case Kind::RotateLocal:
        case Kind::RotateBy:
        case Kind::PunchRotation:
        case Kind::ShakeRotation: s.startQ = o->transform().localRotation(); break;
        case Kind::Scale:
        case Kind::PunchScale: s.startV = o->transform().localScale(); break;
        case Kind::FieldOfView:
            if (Camera* c = s.camera.get()) s.startF = c->fieldOfView;
            break;
        case Kind::Value: break;
    }
}

void TweenSystem::Apply(uint32_t index, float e) {
    Slot& s = _slots[index];
    if (s.kind == Kind::Value) {
        float v = Lerp(s.startF, s.endF, e);
        if (!s.onUpdate) return;
        // The callback may start or kill tweens (even this one), which can move the slots:
        // run it from a local and give it back only if the tween is still the same one.
        auto fn = std::move(s.onUpdate);
        uint32_t generation = s.generation;
        fn(v);
        if (Slot* again = Find(index, generation)) again->onUpdate = std::move(fn);
        return;
    }
    SceneObject* o = s.target.get();
    if (!o) return;
    Transform& tr = o->transform();
    switch (s.kind) {
        case Kind::Move: tr.SetPosition(Lerp(s.startV, s.endV, e)); break;
        case Kind::MoveLocal: tr.SetLocalPosition(Lerp(s.startV, s.endV, e)); break;
        case Kind::Rotate: tr.SetRotation(Slerp(s.startQ, s.endQ, e)); break;
        case Kind::RotateLocal: tr.SetLocalRotation(Slerp(s.startQ, s.endQ, e)); break;
        case Kind::RotateBy: tr.SetLocalRotation(s.startQ * Quat::Euler(s.endV * e)); break;
        case Kind::Scale: tr.SetLocalScale(Lerp(s.startV, s.endV, e)); break;
        case Kind::PunchPosition:
            tr.SetLocalPosition(s.startV + s.endV * PunchWeight(e, s.vibrato, s.elasticity));
            break;
        case Kind::PunchScale:
            tr.SetLocalScale(s.startV + s.endV * PunchWeight(e, s.vibrato, s.elasticity));
            break;
        case Kind::PunchRotation:
            tr.SetLocalRotation(s.startQ * Quat::Euler(s.endV * PunchWeight(e, s.vibrato, s.elasticity)));
            break;
        case Kind::ShakePosition:
            tr.SetLocalPosition(s.startV + ShakeOffset(e, s.seed, s.vibrato, s.endV));
            break;
        case Kind::ShakeRotation:
            tr.SetLocalRotation(s.startQ * Quat::Euler(ShakeOffset(e, s.seed, s.vibrato, s.endV)));
            break;
        case Kind::FieldOfView:
            if (Camera* c = s.camera.get()) c->fieldOfView = Lerp(s.startF, s.endF, e);
            break;
        case Kind::Value: break;
    }
}

// The values at progress 0, written as they were read (no round trip through a curve).
void TweenSystem::ApplyStart(uint32_t index) {
    Slot& s = _slots[index];
    SceneObject* o = s.target.get();
    switch (s.kind) {
        case Kind::Move:
            if (o) o->transform().SetPosition(s.startV);
            break;
        case Kind::MoveLocal:
        case Kind::PunchPosition:
        case Kind::ShakePosition:
            if (o) o->transform().SetLocalPosition(s.startV);
            break;
        case Kind::Rotate:
            if (o) o->transform().SetRotation(s.startQ);
            break;
        case Kind::RotateLocal:
        case Kind::RotateBy:
        case Kind::PunchRotation:
        case Kind::ShakeRotation:
            if (o) o->transform().SetLocalRotation(s.startQ);
            break;
        case Kind::Scale:
        case Kind::PunchScale:
            if (o) o->transform().SetLocalScale(s.startV);
            break;
        case Kind::FieldOfView:
        case Kind::Value: Apply(index, 0); break;
    }
}

// --- Time -------------------------------------------------------------------------------------

void TweenSystem::Advance(float scaledDt, float realDt) {
    if (_advancing) return;  // a callback cannot advance the tweens it is called from
    _advancing = true;
    {
        Walk walk(_walking);
        // Tweens started by callbacks from here on are appended beyond `count`: they wait a frame.
        const size_t count = _order.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry entry = _order[i];
            Slot* s = Find(entry.slot, entry.generation);
            if (!s || s->paused) continue;
            if (!TargetAlive(*s)) {
                Free(entry.slot);
                continue;
            }
            Step(entry.slot, s->realTime ? realDt : scaledDt);
        }
    }
    _advancing = false;
    Compact();
}

void TweenSystem::Step(uint32_t index, double dt) {
    Slot& s = _slots[index];
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay - kTolerance) return;
        dt = std::max(0.0, s.delayElapsed - s.delay);
        s.delayElapsed = s.delay;
    }
    if (!s.started) {
        CaptureStart(s);
    } else if (dt <= 0) {
        // Frozen (time scale 0): the value stands, and rewriting it would only tell the
        // physics the object moved and override anyone who placed it meanwhile.
        return;
    }

    if (s.duration <= 0) {
        // Nothing to play out: a finite tween ends now; an endless one sits at its end.
        if (s.loops >= 0) Finish(index, true);
        else Apply(index, s.loopType == LoopType::Yoyo ? 0.0f : 1.0f);
        return;
    }
    s.loopTime += dt;
    if (s.loopTime >= s.duration - kTolerance) {
        const auto wraps = static_cast<int64_t>(std::floor((s.loopTime + kTolerance) / s.duration));
        if (s.loops >= 0 && s.loopsDone + wraps >= s.loops) {
            s.loopsDone = s.loops;
            Finish(index, true);
            return;
        }
        // Endless tweens keep only the parity of their loop count, which is all Yoyo needs.
        int64_t done = s.loopsDone + wraps;
        s.loopsDone = static_cast<int>(s.loops < 0 && done > (1 << 30) ? done % 2 : done);
        s.loopTime = std::max(0.0, s.loopTime - static_cast<double>(wraps) * s.duration);
    }
    float t = static_cast<float>(s.loopTime / s.duration);
    if (s.loopType == LoopType::Yoyo && (s.loopsDone % 2) == 1) t = 1 - t;
    Apply(index, Easing::Evaluate(s.ease, t));
}

// Writes the final value, ends the tween, then fires OnComplete (if asked).
void TweenSystem::Finish(uint32_t index, bool fireComplete) {
    Slot& s = _slots[index];
    const uint32_t generation = s.generation;
    if (!s.started) CaptureStart(s);
    bool atStart;
    if (s.kind >= Kind::PunchPosition && s.kind <= Kind::ShakeRotation) {
        atStart = true;
    } else if (s.loopType == LoopType::Yoyo) {
        // A finite yoyo ends at the end of its last loop; an endless one at the end of this one.
        int lastLoop = s.loops >= 0 ? s.loops - 1 : s.loopsDone;
        atStart = (lastLoop % 2) == 1;
    } else {
        atStart = false;
    }
    if (atStart) ApplyStart(index);
    else Apply(index, 1);

    Slot* again = Find(index, generation);  // a value callback may have killed it meanwhile
    if (!again) return;
    auto complete = std::move(again->onComplete);
    Free(index);
    if (fireComplete && complete) complete();
}

void TweenSystem::Kill(uint32_t index, bool complete) {
    if (complete && TargetAlive(_slots[index])) Finish(index, true);
    else Free(index);
}

void TweenSystem::Rewind(uint32_t index) {
    Slot& s = _slots[index];
    const uint32_t generation = s.generation;
    if (s.started && TargetAlive(s)) ApplyStart(index);
    Slot* again = Find(index, generation);
    if (!again) return;
    again->started = false;
    again->delayElapsed = 0;
    again->loopTime = 0;
    again->loopsDone = 0;
    again->paused = true;
}

void TweenSystem::Free(uint32_t index) {
    Slot& s = _slots[index];
    if (!s.live) return;
    s.live = false;
    if (++s.generation == 0) s.generation = 1;
    s.target.Reset();
    s.camera.Reset();
    // Frees what the callbacks captured. Neither is running now: a running callback is held
    // in a local by its caller, never in the slot.
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    _free.push_back(index);
    --_liveCount;
}

void TweenSystem::Compact() {
    if (_walking > 0) return;  // someone is walking _order by index
    std::erase_if(_order, [this](const Entry& e) { return !Find(e.slot, e.generation); });
}

// --- By target --------------------------------------------------------------------------------

int TweenSystem::KillTarget(const SceneObject& target, bool complete) {
    int n = 0;
    {
        Walk walk(_walking);
        // Only the tweens present now: ones a completion starts on the same target stay.
        const size_t count = _order.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry entry = _order[i];
            Slot* s = Find(entry.slot, entry.generation);
            if (!s || !s->hasTarget || s->target.get() != &target) continue;
            Kill(entry.slot, complete);
            ++n;
        }
    }
    Compact();
    return n;
}

int TweenSystem::RewindTarget(const SceneObject& target) {
    int n = 0;
    Walk walk(_walking);
    for (size_t i = 0; i < _order.size(); ++i) {
        const Entry entry = _order[i];
        Slot* s = Find(entry.slot, entry.generation);
        if (!s || !s->hasTarget || s->target.get() != &target) continue;
        Rewind(entry.slot);
        ++n;
    }
    return n;
}

void TweenSystem::KillAll(bool complete) {
    {
        Walk walk(_walking);
        const size_t count = _order.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry entry = _order[i];
            if (Find(entry.slot, entry.generation)) Kill(entry.slot, complete);
        }
    }
    Compact();
}

bool TweenSystem::IsTweening(const SceneObject& target) const {
    for (const Entry& e : _order) {
        const Slot* s = Find(e.slot, e.generation);
        if (s && s->hasTarget && s->target.get() == &target) return true;
    }
    return false;
}

}  // namespace platform
