/*
 * Sums a song's notes into a buffer one loop long, taking each sound from a cache that Synth
 * fills, then scales the mix to the song's volume.
 */
#include "platform/media/Tracker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/media/Limiter.h"
#include "platform/media/Synth.h"

namespace platform {

size_t Tracker::SampleCount(const Song& song, int sampleRate) {
    return static_cast<size_t>(std::lround(static_cast<double>(song.lengthSeconds()) * sampleRate));
}

std::vector<float> Tracker::Render(const Song& song, int sampleRate) {
    std::vector<float> out(SampleCount(song, sampleRate));
    // An empty buffer would make the modulo below divide by zero.
    if (out.empty()) return out;
    // A loop repeats the same few notes; each instrument and pitch is rendered once.
    std::map<std::pair<int, int>, std::vector<float>> rendered;
    const double stepSamples = static_cast<double>(song.stepSeconds()) * sampleRate;
    for (const Song::Note& n : song.notes) {
        auto [it, fresh] = rendered.try_emplace({n.instrument, n.midi});
        if (fresh) {
            SynthVoice v = song.instruments[static_cast<size_t>(n.instrument)].voice;
            v.frequencyHz = Song::FrequencyOf(n.midi);
            it->second = Synth::Render(v, sampleRate);
        }
        // Rounded from the loop's start for each note, so errors do not add up: at 5512.5 samples
        // a step, step 3 begins at 16538.
        size_t at = static_cast<size_t>(std::lround(n.step * stepSamples)) % out.size();
        for (float s : it->second) {
            out[at] += s;
            if (++at == out.size()) at = 0;
        }
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    const float most = song.volume * Limiter::kCeiling;
    // Unlike Synth, this also raises a quiet mix to the full level; a silent one has no peak to
    // divide by.
    if (peak > 0)
        for (float& s : out) s *= most / peak;
    return out;
}

}  // namespace platform
