/*
 * Compares soak readings with a baseline taken after warm-up and prints them as a table. Both
 * functions walk SoakSample::Columns() and read values through its member pointers, so a column
 * added there shows up in both without a change here.
 */
#include "soak/FlatnessCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soak {

namespace {

std::string Minute(const SoakSample& s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s.simulatedSeconds / 60.0);
    return text;
}

}  // namespace

std::vector<std::string> FlatnessCheck::Failures(const std::vector<SoakSample>& samples, size_t warmupSamples,
                                                 bool checkMemory) {
    // Needs the baseline and at least one later reading: a warm-up of 4 takes 6 samples.
    if (samples.size() < warmupSamples + 2)
        return {"only " + std::to_string(samples.size()) + " readings: a warm-up of " + std::to_string(warmupSamples) +
                " leaves nothing to compare"};
    std::vector<std::string> failures;
    // Every later reading is held against this one, not its neighbour, so a slow leak adds up
    // until it passes the slack.
    const SoakSample& base = samples[warmupSamples];
    for (size_t i = warmupSamples + 1; i < samples.size(); ++i) {
        for (const SoakSample::Column& c : SoakSample::Columns()) {
            if (!c.checked || (!checkMemory && c.field == &SoakSample::residentKiB)) continue;
            const int64_t was = base.*c.field;
            const int64_t now = samples[i].*c.field;
            // The larger tolerance wins: 129 objects give max(2, 1.29) = 2, so 131 passes and 132
            // fails. Above 200 objects the 1% share takes over.
            const double slack = std::max<double>(c.absoluteTolerance, c.relativeTolerance * std::abs(was));
            const bool grew = now - was > slack;
            const bool fell = !c.mayShrink && was - now > slack;
            if (grew || fell)
                failures.push_back(std::string(c.name) + (grew ? " grew" : " fell") + " from " + std::to_string(was) +
                                   " (minute " + Minute(base) + ") to " + std::to_string(now) + " by minute " +
                                   Minute(samples[i]));
        }
    }
    return failures;
}

std::string FlatnessCheck::Table(const std::vector<SoakSample>& samples) {
    std::string out = "| minute |";
    // Grows in step with the header, one cell per column, unchecked columns included.
    std::string rule = "|---:|";
    for (const SoakSample::Column& c : SoakSample::Columns()) {
        out.append(" ").append(c.name).append(" |");
        rule += "---:|";
    }
    out += "\n" + rule + "\n";
    for (const SoakSample& s : samples) {
        out.append("| ").append(Minute(s)).append(" |");
        for (const SoakSample::Column& c : SoakSample::Columns()) out.append(" ").append(std::to_string(s.*c.field)).append(" |");
        out += "\n";
    }
    return out;
}

}  // namespace soak
