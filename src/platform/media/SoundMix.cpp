/*
 * Folds one frame's play requests into one voice per distinct sound, keeping its loudest ask and a
 * count that together set the final volume.
 */
#include "platform/media/SoundMix.h"

#include <algorithm>
#include <cmath>

#include "platform/media/SoundBank.h"

namespace platform {

void SoundMix::Plan(const std::vector<SoundRequest>& requests, SoundBank& bank, std::vector<Voice>& out) {
    out.clear();
    thread_local std::vector<int> counts;
    counts.clear();
    for (const SoundRequest& r : requests) {
        if (r.volume <= 0) continue;
        const std::vector<float>* samples = bank.Effect(r.clip);
        if (!samples) continue;
        // out and counts grow together, so one position serves both.
        auto it = std::find_if(out.begin(), out.end(), [samples](const Voice& v) { return v.samples == samples; });
        if (it == out.end()) {
            out.push_back({samples, r.volume});
            counts.push_back(1);
        } else {
            it->volume = std::max(it->volume, r.volume);
            ++counts[static_cast<size_t>(it - out.begin())];
        }
    }
    // Three asks at 0.5 give about 0.87; nine at 1 would give 3 and are held at 2.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].volume = std::min(out[i].volume * std::sqrt(static_cast<float>(counts[i])), kMostStackGain);
}

}  // namespace platform
