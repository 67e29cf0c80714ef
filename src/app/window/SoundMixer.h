#pragma once
// The window's sound: every authored effect and music loop rendered once at start (SoundBank)
// on a thread of its own, so the first screen does not wait for it, then played through
// SDL_mixer's channels, with the Limiter in its post-mix hook. The session
// hands it the world's play requests once a frame and tells it the scene and the volume, which
// pick and scale the music loop. Without an audio device it says so in one line and stays
// silent; the headless runner never makes one.

#include <SDL_mixer.h>

#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/media/Audio.h"
#include "platform/media/Limiter.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundMix.h"

namespace platform {
class Files;
}

namespace app {

class SoundMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 32;      // mixer channels: one for the music, the rest for effects
    static constexpr int kFadeInMs = 400;     // a new scene's loop comes in this softly

    // Opens the default output and renders the sounds under `files`' assets; bad sound files
    // are one error line each and play as no sound.
    explicit SoundMixer(const platform::Files& files);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    bool open() const { return _open; }
    // Starts the sounds asked for in one frame; those asked for in the first few frames,
    // before the sounds are rendered, are not heard.
    void Play(const std::vector<platform::SoundRequest>& requests);
    // Once a frame: the loop of `scene` (none if no loop lists it) at `volume` (0..1, the
    // switch times the player's setting). The loop comes in once the sounds are rendered.
    void Update(int scene, float volume);

private:
    struct Chunk {
        std::vector<float> frames;  // stereo, what the chunk plays from
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkOf(const std::vector<float>& mono);
    // The rendered sounds, or null while their thread still works.
    platform::SoundBank* Bank();
    static void PostMix(void* self, Uint8* stream, int bytes);

    bool _open = false;
    int _outputChannels = 2;
    std::unique_ptr<platform::SoundBank> _bank;
    std::future<std::unique_ptr<platform::SoundBank>> _rendering;  // until taken into _bank
    std::unique_ptr<platform::Limiter> _limiter;  // used on the audio thread only
    std::unordered_map<const std::vector<float>*, Chunk> _chunks;
    std::vector<platform::SoundMix::Voice> _voices;  // reused each frame
    const platform::SoundBank::Loop* _music = nullptr;
    bool _musicChosen = false;
    int _musicVolume = -1;
};

}  // namespace app
