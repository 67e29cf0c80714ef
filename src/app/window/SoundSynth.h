#pragma once
// Short sound effects made by the program itself: the window drains the world's play
// requests once a frame and hands them here; a request names a clip, and the clip's name
// picks one of five voices (shot, hit, blast, pickup, button). No sound files are needed.

#include <SDL.h>

#include <array>
#include <string_view>
#include <vector>

#include "platform/media/Audio.h"

namespace app {

class SoundSynth {
public:
    enum class Voice { Shot, Hit, Blast, Pickup, Button };

    // Opens the default output; without one the synth stays silent and says so once.
    SoundSynth();
    ~SoundSynth();
    SoundSynth(const SoundSynth&) = delete;
    SoundSynth& operator=(const SoundSynth&) = delete;

    // Requests at volume 0 (the sound switched off) are skipped.
    void Play(const std::vector<platform::SoundRequest>& requests);
    static Voice VoiceOf(std::string_view clip);
    bool open() const { return _device != 0; }

private:
    struct Playing {
        Voice voice = Voice::Button;
        float volume = 0;
        int sample = 0;
        int length = 0;  // samples
        uint32_t noise = 1;
    };
    static void Callback(void* self, Uint8* stream, int bytes);
    void Mix(float* out, int samples);

    SDL_AudioDeviceID _device = 0;
    int _rate = 44100;
    std::array<Playing, 24> _voices{};
};

}  // namespace app
