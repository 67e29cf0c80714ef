#pragma once
// The parameters of one synthesised sound: a waveform shaped by an attack, sustain and decay
// envelope, its pitch starting at a frequency and sweeping, a vibrato, and one-pole low- and
// high-pass filters. Authored in assets/sounds (SoundFile reads them); Synth renders them.

#include <array>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace platform {

struct SynthVoice {
    enum class Wave { Square, Saw, Sine, Noise };

    Wave wave = Wave::Square;
    float volume = 0.5f;               // peak, 0..1
    float attackSeconds = 0;           // rise from silence to the peak
    float sustainSeconds = 0.1f;       // held at the peak
    float decaySeconds = 0.1f;         // fall back to silence
    float frequencyHz = 440;           // pitch at the start
    float sweepOctavesPerSecond = 0;   // pitch slide; negative falls
    float vibratoSemitones = 0;        // depth of the pitch wobble
    float vibratoHz = 0;               // its speed
    float lowPassHz = 0;               // cut-off; 0 leaves the sound open
    float highPassHz = 0;              // cut-off; 0 keeps the lows
    float duty = 0.5f;                 // square only: the high part of a period, 0..1
    float dutySweepPerSecond = 0;      // square only: how the duty moves

    float lengthSeconds() const { return attackSeconds + sustainSeconds + decaySeconds; }
};

template <>
struct EnumNames<SynthVoice::Wave> {
    static constexpr std::array<std::string_view, 4> names{"square", "saw", "sine", "noise"};
};

}  // namespace platform
