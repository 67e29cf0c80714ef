#pragma once
// The console's commands that stand in for the player: stick, key and press.

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class InputCommands {
public:
    static std::optional<Console::Value> Stick(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Key(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Press(Console& console, ConsoleCommand& command);
};

}  // namespace app
