#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/tween/TweenSystem.h"

namespace platform {

// Every call looks its slot up again through the system: a handle never holds the slot itself,
// so one whose tween has ended (or whose world is gone) finds nothing and does nothing.

Tween::Tween(TweenSystem& system, uint32_t slot, uint32_t generation)
    : _system(&system), _slot(slot), _generation(generation) {}

Tween Tween::SetEase(Ease ease) const {
    if (auto* s = TweenSystem::Lookup(*this)) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto* s = TweenSystem::Lookup(*this)) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (auto* s = TweenSystem::Lookup(*this)) {
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetRealTime(bool realTime) const {
    if (auto* s = TweenSystem::Lookup(*this)) s->realTime = realTime;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> onComplete) const {
    if (auto* s = TweenSystem::Lookup(*this)) s->onComplete = std::move(onComplete);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (TweenSystem::Lookup(*this)) _system->Kill(_slot, complete);
}

void Tween::Rewind() const {
    if (TweenSystem::Lookup(*this)) _system->Rewind(_slot);
}

void Tween::Pause() const {
    if (auto* s = TweenSystem::Lookup(*this)) s->paused = true;
}

void Tween::Play() const {
    if (auto* s = TweenSystem::Lookup(*this)) s->paused = false;
}

bool Tween::isActive() const { return TweenSystem::Lookup(*this) != nullptr; }

bool Tween::isPlaying() const {
    auto* s = TweenSystem::Lookup(*this);
    return s && !s->paused;
}

int Tween::completedLoops() const {
    auto* s = TweenSystem::Lookup(*this);
    return s ? s->loopsDone : 0;
}

}  // namespace platform
