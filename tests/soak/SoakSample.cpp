#include "soak/SoakSample.h"

#include <array>

namespace soak {

std::span<const SoakSample::Column> SoakSample::Columns() {
    // Counts are read at the same point of play each time, so they match to the object; the
    // small slack is for a pickup or an effect caught a frame earlier or later. The allocator
    // keeps some freed memory, so the resident set may wander (by about 0.1 MiB over an hour).
    static const std::array<Column, 13> columns{{
        {"rssKiB", &SoakSample::residentKiB, 2048, 0.02, true},
        {"objects", &SoakSample::objects, 2, 0.01, false},
        {"handles", &SoakSample::handles, 2, 0.01, false},
        {"bullets", &SoakSample::bullets, 2, 0.01, false},
        {"queued", &SoakSample::queuedBullets, 2, 0.01, false},
        {"routines", &SoakSample::routines, 2, 0.01, false},
        {"tweens", &SoakSample::tweens, 2, 0.01, false},
        {"colliders", &SoakSample::colliders, 2, 0.01, false},
        // A pool that keeps its high-water mark (the most colliders in play at once, less those
        // of the scene): a bigger fight than any before raises it by a few. Records that were
        // never reused would add a whole scene's worth (13 on map 1) at each load.
        {"spare", &SoakSample::spareColliders, 8, 0.01, false},
        {"bodies", &SoakSample::bodies, 2, 0.01, false},
        {"agents", &SoakSample::agents, 2, 0.01, false},
        {"subscribers", &SoakSample::subscribers, 2, 0.01, false},
        {"peakEnemies", &SoakSample::peakEnemies, 0, 0, true, false},
    }};
    return columns;
}

}  // namespace soak
