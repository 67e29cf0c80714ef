#pragma once
// A sound on its object: Play posts a request with its clip and volume to the world's Audio,
// which applies the master volume. A muted source still posts its plays, at volume 0, as the
// master volume 0 does: the request shows that the game played it, the front-end skips it.
// playOnAwake plays it each time it is enabled (a pooled object sounds again when reused);
// playWithEffect plays it each time the particle effect of its object plays (a muzzle, a
// blast), so an effect replayed from a pool sounds without code of its own.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class SoundSource final : public Component {
public:
    std::string clip;         // sound name the front-end synthesises
    float volume = 1;         // 0..1, before the master volume
    bool playOnAwake = false;
    bool playWithEffect = false;
    bool mute = false;

    // Does nothing outside a world (a template) or on a disabled source or inactive object.
    void Play();
    int playCount() const { return _playCount; }  // requests this source posted

    void OnEnable() override;

    static void Describe(Describer<SoundSource>& d);

private:
    int _playCount = 0;
};

}  // namespace platform
