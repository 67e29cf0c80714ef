/*
 * Posts this object's sound to its world's Audio, when told to play or on being enabled, and
 * counts the posts.
 */
#include "platform/media/SoundSource.h"

#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace platform {

void SoundSource::Play() {
    if (!inWorld() || !isActiveAndEnabled()) return;
    world().audio().Play(clip, mute ? 0.0f : volume, object().id());
    // Muted plays count too; calls turned away above do not.
    ++_playCount;
}

void SoundSource::OnEnable() {
    // Goes through Play, so the same world and active checks apply.
    if (playOnAwake) Play();
}

void SoundSource::Describe(Describer<SoundSource>& d) {
    d.Field("clip", &SoundSource::clip);
    d.Field("volume", &SoundSource::volume).Range(0, 1);
    d.Field("playOnAwake", &SoundSource::playOnAwake);
    d.Field("playWithEffect", &SoundSource::playWithEffect);
    d.Field("mute", &SoundSource::mute);
    d.Operation("Play", &SoundSource::Play);
}

}  // namespace platform
