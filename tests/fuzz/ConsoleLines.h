#pragma once
// Fuzz target of the console: one input is a few console lines, run by Console::Execute on
// map 1 of the shipped content, reloaded for every input so that each starts alike. Every line
// that is not skipped must answer one line of JSON, an object whose "ok" comes first and is a
// boolean, with a string "error" when it is false.
//
// The commands that step the world run only within a budget of frames per input (weighted by
// the time scale, since physics substeps grow with it): `frames 10^15` is a valid command, and
// a fuzzer that ran it would measure the game's speed, not the console's soundness. Such lines
// are still parsed; only their running is left out.

#include <cstddef>
#include <cstdint>

namespace fuzz {

class ConsoleLines {
public:
    static int Run(const uint8_t* data, size_t size);

    static constexpr int kMaxLines = 16;              // lines run per input; the rest are ignored
    static constexpr double kFrameBudget = 120;       // frames × max(1, time scale) per input
};

}  // namespace fuzz
