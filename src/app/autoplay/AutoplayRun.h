#pragma once
// The headless front-end of --autoplay: the bot plays at the console's fixed step, as fast as
// the machine goes, and each round it finishes is one line of JSON on `out`:
//   {"round":1,"map":1,"level":1,"won":true,"seconds":41.2,"health":130,"kills":12,"gold":60,"choice":"nextButton"}
// then a last line {"autoplay":{"frames":N,"rounds":R,"seconds":S,"realSeconds":T}}.

#include <cstdint>
#include <iosfwd>

namespace app {

class AutoplayBot;
class Console;

class AutoplayRun {
public:
    struct Limits {
        int64_t frames = 0;  // 0: no cap of frames
        int rounds = 0;      // 0: until a loss or a finished map takes the game home
    };
    // The most a run with neither limit plays: an hour of game time at the console's step.
    static constexpr double kLongestRunSeconds = 3600;

    // Returns the frames stepped.
    static int64_t Run(Console& console, AutoplayBot& bot, const Limits& limits, std::ostream& out);
};

}  // namespace app
