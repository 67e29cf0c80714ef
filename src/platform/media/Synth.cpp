/*
 * Builds a sound sample by sample: a phase that follows the swept pitch drives the waveform, which
 * passes through the low-pass, the high-pass and then the envelope. The phase and the filters
 * carry state from one sample to the next, so samples must be made in order. The peak is tracked
 * on the way, and a last pass turns the whole sound down if it came out too loud.
 */
#include "platform/media/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/media/Limiter.h"

namespace platform {

namespace {

constexpr float kTau = 6.28318531f;
// Noise takes a new value this many times per period, so its pitch follows the frequency.
constexpr float kNoiseStepsPerPeriod = 16;

// With attack 0.1, sustain 0.1 and decay 0.2 s, t = 0.3 is 0.1 s into the decay and gives 0.5. A
// zero attack or decay never reaches its division.
float Envelope(const SynthVoice& v, float t) {
    if (t < v.attackSeconds) return t / v.attackSeconds;
    t -= v.attackSeconds;
    if (t < v.sustainSeconds) return 1;
    t -= v.sustainSeconds;
    if (v.decaySeconds <= 0) return 0;
    return std::max(0.0f, 1 - t / v.decaySeconds);
}

}  // namespace

size_t Synth::SampleCount(const SynthVoice& voice, int sampleRate) {
    return static_cast<size_t>(std::lround(static_cast<double>(voice.lengthSeconds()) * sampleRate));
}

std::vector<float> Synth::Render(const SynthVoice& v, int sampleRate) {
    std::vector<float> out(SampleCount(v, sampleRate));
    const float rate = static_cast<float>(sampleRate);
    const float nyquist = rate * 0.5f;
    // With no low-pass the coefficient is 1, which makes low follow x.
    const float lowAlpha = v.lowPassHz > 0 ? 1 - std::exp(-kTau * std::min(v.lowPassHz, nyquist) / rate) : 1;
    const float highRc = v.highPassHz > 0 ? 1 / (kTau * v.highPassHz) : 0;
    const float highBeta = highRc / (highRc + 1 / rate);

    uint32_t seed = 0x9E3779B9u;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits are kept, as many as a float holds exactly.
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;  // -1..1
    };
    float phase = 0, noise = random(), low = 0, high = 0, lastLow = 0, peak = 0;
    int noiseStep = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float hz = v.frequencyHz * std::exp2(v.sweepOctavesPerSecond * t);
        if (v.vibratoSemitones > 0) hz *= std::exp2(v.vibratoSemitones / 12 * std::sin(kTau * v.vibratoHz * t));
        hz = std::clamp(hz, 1.0f, nyquist);
        // Summed step by step rather than taken as hz × t, so a changing pitch does not make the
        // phase jump.
        phase += hz / rate;
        phase -= std::floor(phase);

        float x = 0;
        switch (v.wave) {
            case SynthVoice::Wave::Square: {
                const float duty = std::clamp(v.duty + v.dutySweepPerSecond * t, 0.02f, 0.98f);
                x = phase < duty ? 1.0f : -1.0f;
                break;
            }
            case SynthVoice::Wave::Saw: x = 2 * phase - 1; break;
            case SynthVoice::Wave::Sine: x = std::sin(kTau * phase); break;
            case SynthVoice::Wave::Noise: {
                const int step = static_cast<int>(phase * kNoiseStepsPerPeriod);
                if (step != noiseStep) noiseStep = step, noise = random();
                x = noise;
                break;
            }
        }
        low += lowAlpha * (x - low);
        high = v.highPassHz > 0 ? highBeta * (high + low - lastLow) : low;
        lastLow = low;
        const float s = high * Envelope(v, t) * v.volume;
        out[i] = s;
        peak = std::max(peak, std::fabs(s));
    }
    const float most = v.volume * Limiter::kCeiling;
    // Only ever turned down: a quiet sound keeps its level.
    if (peak > most)
        for (float& s : out) s *= most / peak;
    return out;
}

}  // namespace platform
