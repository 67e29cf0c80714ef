/*
 * Turns the console's drained log lines into a JSON array.
 */
#include "app/LogCommands.h"

#include "app/ConsoleCommand.h"

namespace app {

std::optional<Console::Value> LogCommands::Log(Console& console, ConsoleCommand& c) {
    c.words.ExpectEnd("log");
    // Made an array up front: no lines answer [], not null.
    Console::Value lines = Console::Value::array();
    for (auto& line : console.DrainLog()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace app
