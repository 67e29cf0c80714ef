#pragma once
// The console's verbs, each with the operation that runs it: the one place a command is
// registered. The handlers sit in classes by what they act on (TimeCommands, InputCommands,
// ObjectCommands, ValueCommands, StoreCommands, LogCommands).

#include <optional>
#include <string_view>

#include "app/console/Console.h"

namespace app {

struct ConsoleCommand;

class CommandTable {
public:
    // Reads its words from the command, acts through the console; throws CommandError.
    using Run = std::optional<Console::Value> (*)(Console& console, ConsoleCommand& command);

    // The handler of `verb`; throws CommandError for a verb that is none of them.
    static Run Handler(std::string_view verb);
};

}  // namespace app
