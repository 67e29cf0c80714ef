#pragma once
// The console's `log` command: the log lines since the last `log`, oldest first.

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class LogCommands {
public:
    static std::optional<Console::Value> Log(Console& console, ConsoleCommand& command);
};

}  // namespace app
