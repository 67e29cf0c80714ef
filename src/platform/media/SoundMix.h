#pragma once
// How a frame's play requests become voices in the mix. The window drains the world's
// requests once a frame, plans them here and starts each planned voice on a mixer channel at
// planned volume × kHeadroom; its post-mix hook then runs the Limiter with 1 / kHeadroom of
// make-up. The headroom lets several loud voices add up before the mixer's own clamp, and the
// limiter brings the sum back under its ceiling smoothly.

#include <string_view>
#include <vector>

#include "platform/media/Audio.h"

namespace platform {

class SoundBank;

class SoundMix {
public:
    static constexpr float kHeadroom = 0.25f;       // each voice's share of full scale in the mix
    static constexpr float kMostStackGain = 2;      // a clip asked for many times at once plays at most this much louder

    struct Voice {
        const std::vector<float>* samples = nullptr;  // the bank's; lives as long as the bank
        float volume = 0;                             // 0..kMostStackGain, before kHeadroom
    };

    // Silent requests (muted, master volume 0) start nothing. The same clip asked for several
    // times in one frame starts once, as loud as the loudest ask times the square root of the
    // count (at most kMostStackGain): a hundred hits in a frame are one big hit, not a hundred
    // copies in phase. Clips with no authored sound are skipped (the bank says so once).
    // `out` is cleared and refilled, in the order the clips were first asked for.
    static void Plan(const std::vector<SoundRequest>& requests, SoundBank& bank, std::vector<Voice>& out);
};

}  // namespace platform
