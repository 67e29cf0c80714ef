#pragma once
// One reading of what the running game holds, taken by SoakPlayer at the same point of play
// every simulated minute (map 1 freshly loaded at level 1, its round not started), so that two
// readings differ only by what the minutes between them left behind.

#include <cstdint>
#include <span>
#include <string_view>

namespace soak {

struct SoakSample {
    double simulatedSeconds = 0;  // the game's real-time clock when the reading was taken
    int64_t residentKiB = 0;      // the process's resident set
    int64_t objects = 0;          // live scene objects
    int64_t handles = 0;          // live things a Ref can name: objects, components and the rest
    int64_t bullets = 0;          // live bullet objects, idle in a pool or in flight
    int64_t queuedBullets = 0;    // entries in the bullet pool's lists, every kind
    int64_t routines = 0;         // running routines
    int64_t tweens = 0;           // active tweens
    int64_t colliders = 0;        // colliders in the physics
    int64_t spareColliders = 0;   // collider records kept by the physics for reuse
    int64_t bodies = 0;           // rigid bodies in the physics
    int64_t agents = 0;           // navigation agents
    int64_t subscribers = 0;      // handlers of the game's round-end and per-frame notifications
    int64_t peakEnemies = 0;      // most live enemies seen in play since the reading before


    // The columns of a reading, in table order, with how far a later reading may stray from
    // the one taken after warm-up before it counts as growth.
    struct Column {
        std::string_view name;
        int64_t SoakSample::*field;
        int64_t absoluteTolerance;
        double relativeTolerance;  // of the post-warm-up value; the larger tolerance applies
        bool mayShrink;            // memory handed back is not a fault; a count that falls is
        bool checked = true;       // false: shown only, since it depends on how the play went
    };
    static std::span<const Column> Columns();
};

}  // namespace soak
