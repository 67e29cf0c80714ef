#pragma once
// The game's one seeded generator (xoshiro256**, seeded through splitmix64). The algorithm is
// our own code, not a standard-library distribution, so a seed replays the same sequence on
// every compiler and library version. The app seeds it from --seed; the world owns it.

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Reseed(seed); }

    // Restarts the sequence that `seed` names.
    void Reseed(uint64_t seed);
    uint64_t seed() const { return _seed; }

    // Uniform in the closed range [min, max]: both ends can come out. Swapped ends give the
    // same range; equal ends give that value.
    float Range(float min, float max) { return ClosedFromBits(NextBits(), min, max); }
    // Uniform in the half-open range [min, max): max never comes out. Returns min when
    // max <= min.
    int Range(int min, int max) { return HalfOpenFromBits(NextBits(), min, max); }

    // The next raw 64 bits of the sequence.
    uint64_t NextBits();

    // How one raw draw becomes a value; public so that the exact ends can be shown without
    // waiting for a one-in-2^24 draw. The float uses the top 24 bits: all zeros give min,
    // all ones give max exactly.
    static float ClosedFromBits(uint64_t bits, float min, float max);
    // Multiply-high of the 64-bit draw by the span: bias at most span / 2^64 (below 2^-32).
    static int HalfOpenFromBits(uint64_t bits, int min, int max);

private:
    uint64_t _seed = 0;
    uint64_t _state[4] = {};
};

}  // namespace platform
