#pragma once
// Plays map 1 round after round through the console of a running game, as a player would:
// each round loads the scene, taps to start and steers the hero with the stick while the waves
// come, until the round is won or lost (or runs over its time, when the scene is simply
// reloaded), then looks at the panel and goes on. The levels take turns; every fourth round
// the hero holds its fire and walks into the enemies, so rounds are lost too; in the others it
// sets off its ultimate once, the first time three enemies are near.
//
// Every simulated minute (at the first round start past each minute mark) it reads what the
// game holds, always at the same point: level 1 freshly loaded, its round not started.

#include <cstdint>
#include <vector>

#include "soak/ArenaProcess.h"
#include "soak/SoakSample.h"

namespace soak {

class SoakPlayer {
public:
    struct Tally {
        int won = 0;
        int lost = 0;
        int cut = 0;  // ran over their time and were left by reloading the scene
    };

    explicit SoakPlayer(ArenaProcess& arena) : _arena(arena) {}

    // Plays for `minutes` simulated minutes; a reading before the first round and one every
    // minute after, minutes + 1 in all.
    std::vector<SoakSample> Play(int minutes);
    const Tally& tally() const { return _tally; }

private:
    enum class Outcome { Won, Lost, Cut };

    // Loads map 1 at `level` (0-based) and lets it settle.
    void StartRound(int level);
    Outcome PlayRound(bool toLose);
    // One stick setting from where the hero and the enemies stand.
    void Steer(bool toLose);
    SoakSample Read();
    double Clock();

    ArenaProcess& _arena;
    Tally _tally;
    int _round = 0;
    bool _ultimateUsed = false;  // in this round
    int64_t _peakEnemies = 0;    // since the last reading
};

}  // namespace soak
