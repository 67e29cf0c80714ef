#include "platform/io/Random.h"

#include <algorithm>

namespace platform {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr uint32_t kFloatBits = 24;  // a float's mantissa, hidden bit included
constexpr uint32_t kFloatSteps = (1u << kFloatBits) - 1;

}  // namespace

void Random::Reseed(uint64_t seed) {
    _seed = seed;
    // splitmix64 never yields four zero words in a row, the one state xoshiro cannot leave.
    uint64_t x = seed;
    for (uint64_t& word : _state) word = SplitMix64(x);
}

uint64_t Random::NextBits() {
    uint64_t* s = _state;
    const uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 45);
    return result;
}

float Random::ClosedFromBits(uint64_t bits, float min, float max) {
    const uint32_t step = static_cast<uint32_t>(bits >> (64 - kFloatBits));
    if (step == 0) return min;
    if (step == kFloatSteps) return max;
    // In double so that a span as wide as the whole float range cannot overflow.
    const double t = static_cast<double>(step) / kFloatSteps;
    const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    return std::clamp(static_cast<float>(value), lo, hi);
}

int Random::HalfOpenFromBits(uint64_t bits, int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);  // <= 2^32 - 1
    const uint64_t offset = static_cast<uint64_t>((static_cast<unsigned __int128>(bits) * span) >> 64);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

}  // namespace platform
