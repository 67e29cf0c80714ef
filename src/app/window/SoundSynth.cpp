/*
 * Makes short effects from sine waves, square waves and noise, with no recorded samples. Play runs
 * on the caller's thread and writes new sounds into the fixed set of voices; SDL's audio thread
 * calls Callback, and Mix advances and sums those voices. The voices are shared by both threads,
 * so Play changes them only under the device lock.
 */
#include "app/window/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/io/Log.h"

namespace app {

namespace {
// Ignores case, so "Explosion_Big" matches "explo". The casts matter: tolower is undefined for
// negative char values.
bool Has(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}
constexpr float kTau = 6.2831853f;
}  // namespace

SoundSynth::SoundSynth() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::log::Info("no sound: {}", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SoundSynth::Callback;
    want.userdata = this;
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        platform::log::Info("no sound: {}", SDL_GetError());
        return;
    }
    // The rate must be set before the device is unpaused, because the callback starts reading it
    // then. SDL opens devices paused.
    _rate = have.freq;
    SDL_PauseAudioDevice(_device, 0);
}

SoundSynth::~SoundSynth() {
    if (_device) SDL_CloseAudioDevice(_device);
}

// The first matching group wins, so the order decides mixed names: "GunHit" is a Hit, not a Shot.
// A name that matches nothing becomes a Button.
SoundSynth::Voice SoundSynth::VoiceOf(std::string_view clip) {
    if (Has(clip, "blast") || Has(clip, "explo") || Has(clip, "boom") || Has(clip, "bomb")) return Voice::Blast;
    if (Has(clip, "hit") || Has(clip, "hurt") || Has(clip, "damage") || Has(clip, "die")) return Voice::Hit;
    if (Has(clip, "pick") || Has(clip, "coin") || Has(clip, "gold") || Has(clip, "collect")) return Voice::Pickup;
    if (Has(clip, "shot") || Has(clip, "shoot") || Has(clip, "fire") || Has(clip, "gun") || Has(clip, "laser"))
        return Voice::Shot;
    return Voice::Button;
}

void SoundSynth::Play(const std::vector<platform::SoundRequest>& requests) {
    if (!_device) return;
    SDL_LockAudioDevice(_device);
    for (const auto& r : requests) {
        if (r.volume <= 0) continue;
        Playing p;
        p.voice = VoiceOf(r.clip);
        p.volume = std::min(1.0f, r.volume);
        const float seconds = p.voice == Voice::Blast ? 0.5f : p.voice == Voice::Pickup ? 0.18f
                              : p.voice == Voice::Shot ? 0.12f : p.voice == Voice::Hit ? 0.09f : 0.06f;
        // A length in samples: a Blast at 44,100 Hz lasts 0.5 × 44,100 = 22,050.
        p.length = static_cast<int>(seconds * static_cast<float>(_rate));
        // The oldest voice gives way when all are busy.
        auto slot = std::min_element(_voices.begin(), _voices.end(), [](const Playing& a, const Playing& b) {
            // Compares samples left to play. Unused and finished voices have 0 left, so they are
            // taken before one that still sounds.
            return (a.length - a.sample) < (b.length - b.sample);
        });
        *slot = p;
    }
    SDL_UnlockAudioDevice(_device);
}

void SoundSynth::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SoundSynth*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SoundSynth::Mix(float* out, int samples) {
    // SDL does not clear the buffer, and the voices below add to it.
    std::fill(out, out + samples, 0.0f);
    const float rate = static_cast<float>(_rate);
    for (Playing& p : _voices) {
        for (int i = 0; i < samples && p.sample < p.length; ++i, ++p.sample) {
            const float t = static_cast<float>(p.sample) / rate;
            const float k = static_cast<float>(p.sample) / static_cast<float>(p.length);  // 0..1 through the sound
            p.noise = p.noise * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16,777,215, divided by 2^23 and less 1 give noise from -1 to
            // just under 1.
            const float noise = static_cast<float>(p.noise >> 8) / 8388608.0f - 1.0f;
            float v = 0;
            // Each shape is scaled by 1 - k, so it fades to nothing by its last sample and ends
            // without a click.
            switch (p.voice) {
                case Voice::Shot: v = (std::sin(kTau * (900 - 700 * k) * t) > 0 ? 0.5f : -0.5f) * (1 - k) + noise * 0.3f * (1 - k); break;
                case Voice::Hit: v = noise * 0.6f * (1 - k) + std::sin(kTau * 180 * t) * 0.4f * (1 - k); break;
                case Voice::Blast: v = noise * (1 - k) * (1 - k) * 0.9f + std::sin(kTau * (70 - 30 * k) * t) * 0.5f * (1 - k); break;
                case Voice::Pickup: v = std::sin(kTau * (k < 0.5f ? 880.0f : 1320.0f) * t) * 0.5f * (1 - k); break;
                case Voice::Button: v = std::sin(kTau * 660 * t) * 0.4f * (1 - k); break;
            }
            out[i] += v * p.volume * 0.5f;
        }
    }
    // Voices add up past full scale: three Shots peaking at 0.4 each could reach 1.2.
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
