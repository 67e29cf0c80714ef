#pragma once
// A particle effect on its object: plays for its authored duration of scaled time (or until
// stopped, when it loops). While it plays the renderer draws the effect its object's Look
// describes; the component itself only keeps the clock, in Update.
//
// playOnAwake plays it each time it is enabled, so a pooled effect plays again when it is
// taken out of the pool. Deactivating or disabling it stops it.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class ParticleEffect final : public Component {
public:
    ParticleEffect() { PauseFrameHooks(true); }
    std::string kind;          // what the effect is, for people and the console (e.g. "fire"); no look hangs on it
    float duration = 1;        // seconds of scaled time per play
    bool loop = false;         // plays again at the end until stopped
    bool playOnAwake = true;

    // Starts from the beginning, also when it is already playing, and sounds the object's
    // SoundSource when that plays with the effect. Does nothing on an effect that is disabled
    // or on an inactive object.
    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }
    // Seconds into the current play (of the current loop).
    float elapsed() const { return static_cast<float>(_elapsed); }
    int playCount() const { return _playCount; }  // calls of Play so far

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(Describer<ParticleEffect>& d);

private:
    bool _playing = false;
    double _elapsed = 0;  // seconds
    int _playCount = 0;
};

}  // namespace platform
