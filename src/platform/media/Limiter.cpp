/*
 * Holds audio under a ceiling with one gain per frame, shared by its channels to keep their
 * balance. The gain carries over between Process calls, so consecutive blocks join smoothly.
 */
#include "platform/media/Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

Limiter::Limiter(int sampleRate, float releaseSeconds, float ceiling)
    : _ceiling(ceiling),
      _release(releaseSeconds > 0 ? std::exp(-1.0f / (releaseSeconds * static_cast<float>(std::max(sampleRate, 1)))) : 0) {}

void Limiter::Process(float* samples, int frames, int channels, float inputGain) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<long>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c) {
            float& s = frame[c];
            // One NaN or infinity would otherwise spoil the gain for later frames.
            s = std::isfinite(s) ? s * inputGain : 0.0f;
            peak = std::max(peak, std::fabs(s));
        }
        // A peak of 1.8 under a ceiling of 0.9 asks for a gain of 0.5.
        const float wanted = peak > _ceiling ? _ceiling / peak : 1.0f;
        // Down at once, up slowly: the gain never exceeds what this frame allows.
        _gain = wanted < _gain ? wanted : wanted - (wanted - _gain) * _release;
        for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * _gain, -_ceiling, _ceiling);
    }
}

}  // namespace platform
