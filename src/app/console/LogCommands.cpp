/*
 * Moves the drained log lines into an array, after the word check, so a mistyped command drains
 * nothing.
 */
#include "app/console/LogCommands.h"

#include "app/console/ConsoleCommand.h"

namespace app {

std::optional<Console::Value> LogCommands::Log(Console& console, ConsoleCommand& c) {
    c.words.ExpectEnd("log");
    Console::Value lines = Console::Value::array();
    for (auto& line : console.DrainLog()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace app
