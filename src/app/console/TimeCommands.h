#pragma once
// The console's commands on time and scenes: frames, advance, load, scene, seed and quit.
// Steps run at the console's fixed step (Console::StepFrames).

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class TimeCommands {
public:
    // The most frames one command runs (over 500,000 years at 1/60 s): a longer run is an
    // error, not a hang. A run of any length stops at a signal or when a piped input hangs up
    // (RunInterruption).
    static constexpr double kMostFrames = 1e15;

    static std::optional<Console::Value> Frames(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Advance(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Load(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Scene(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Seed(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Quit(Console& console, ConsoleCommand& command);
};

}  // namespace app
