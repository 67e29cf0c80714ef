#pragma once
// The console's `store` command on the world's stored settings: get, set, has, delete-all
// and flush. A flush that leaves values unsaved answers an error naming the file.

#include <optional>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class StoreCommands {
public:
    static std::optional<Console::Value> Store(Console& console, ConsoleCommand& command);
};

}  // namespace app
