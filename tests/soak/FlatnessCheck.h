#pragma once
// Says which columns of a soak's readings moved after warm-up: each reading after the first
// `warmupSamples` is compared with the first reading past warm-up, within the column's tolerance.

#include <cstddef>
#include <string>
#include <vector>

#include "soak/SoakSample.h"

namespace soak {

class FlatnessCheck {
public:
    // One line per column and reading that strayed ("objects grew from 129 to 140 by minute
    // 5"), in reading order; empty when everything stayed flat. Too few readings to compare
    // (none past the post-warm-up one) is a failure too, so a soak cut short cannot pass.
    // With checkMemory false the resident set is left out (a sanitizer's quarantine holds freed
    // memory by design, so it grows until full).
    static std::vector<std::string> Failures(const std::vector<SoakSample>& samples, size_t warmupSamples,
                                             bool checkMemory = true);

    // The readings as a markdown table, one row a reading.
    static std::string Table(const std::vector<SoakSample>& samples);
};

}  // namespace soak
