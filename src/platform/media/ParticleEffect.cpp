/*
 * Keeps the clock of a particle effect: Play starts it and lets Update run, and Update adds up
 * time until the duration is reached, then stops the play or wraps it for a loop. The frame hooks
 * are paused while nothing plays, so _playing and the hook state have to change together.
 */
#include "platform/media/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/media/SoundSource.h"
#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
constexpr double kTolerance = 1e-6;  // seconds; as the routines' waits
}

void ParticleEffect::Play() {
    // An inactive effect cannot be seen and its Update would never end it.
    if (inWorld() && !isActiveAndEnabled()) return;
    _playing = true;
    PauseFrameHooks(false);
    _elapsed = 0;
    ++_playCount;
    // Outside a world the clock still starts, but no sound is looked up.
    if (inWorld())
        if (SoundSource* sound = object().GetComponent<SoundSource>(); sound && sound->playWithEffect) sound->Play();
}

void ParticleEffect::Stop() {
    _playing = false;
    PauseFrameHooks(true);  // Update keeps the clock of a play only
    _elapsed = 0;
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::Update() {
    if (!_playing) return;
    _elapsed += world().time().dt;
    // The tolerance ends a play on the frame whose summed steps fall a rounding error short of the
    // duration, not one frame later.
    if (_elapsed < duration - kTolerance) return;
    if (!loop) {
        Stop();
    } else if (duration > 0) {
        double d = duration;
        // With d = 1, 2.3 s wraps to 0.3, so a long frame can pass several loops and keep the
        // remainder. At 0.9999995 the loop counts as done, and max lifts the slightly negative
        // rest to 0.
        _elapsed = std::max(0.0, _elapsed - d * std::floor((_elapsed + kTolerance) / d));
    } else {
        // A loop of no length restarts each frame; the wrap above would divide by zero.
        _elapsed = 0;
    }
}

void ParticleEffect::Describe(Describer<ParticleEffect>& d) {
    d.Field("kind", &ParticleEffect::kind);
    d.Field("duration", &ParticleEffect::duration).NotNegative();
    d.Field("loop", &ParticleEffect::loop);
    d.Field("playOnAwake", &ParticleEffect::playOnAwake);
    d.Operation("Play", &ParticleEffect::Play);
    d.Operation("Stop", &ParticleEffect::Stop);
}

}  // namespace platform
