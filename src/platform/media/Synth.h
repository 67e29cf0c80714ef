#pragma once
// Renders a SynthVoice into mono samples. Plain code with no audio device: the window renders
// every authored sound once at start, and the tests render them headless.

#include <cstddef>
#include <vector>

#include "platform/media/SynthVoice.h"

namespace platform {

class Synth {
public:
    // Samples in a voice's envelope at `sampleRate`, rounded to the nearest sample.
    static size_t SampleCount(const SynthVoice& voice, int sampleRate);

    // The voice's samples, its peak at most `volume` × Limiter::kCeiling: a filter that rings
    // above the waveform's own peak is scaled back rather than clipped. The noise is seeded the
    // same every call, so a sound renders the same on every run.
    static std::vector<float> Render(const SynthVoice& voice, int sampleRate);
};

}  // namespace platform
