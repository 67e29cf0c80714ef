#pragma once
// The console's commands on named values and operations: get, set and call. Names resolve
// through NameResolver; an aimed command ("#12 get ...") reaches that object's component.

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class ValueCommands {
public:
    static std::optional<Console::Value> Get(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Set(Console& console, ConsoleCommand& command);
    static std::optional<Console::Value> Call(Console& console, ConsoleCommand& command);
};

}  // namespace app
