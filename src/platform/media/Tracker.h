#pragma once
// Renders a Song into one seamless mono loop: each note is its instrument's voice at the
// note's pitch, laid at its step and mixed in; what rings past the loop's end is folded onto
// its start, so the loop repeats without a click. Plain code, rendered once at start.

#include <cstddef>
#include <vector>

#include "platform/media/Song.h"

namespace platform {

class Tracker {
public:
    static size_t SampleCount(const Song& song, int sampleRate);
    // Peak at most song.volume × Limiter::kCeiling.
    static std::vector<float> Render(const Song& song, int sampleRate);
};

}  // namespace platform
