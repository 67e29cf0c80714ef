#pragma once
// The console's commands on scene objects: find, count, list, spawn and text.

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class ObjectCommands {
public:
    static std::optional<Console::Value> Find(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Count(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> List(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Spawn(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Text(Console& console, ConsoleCommand& command);
};

}  // namespace app
