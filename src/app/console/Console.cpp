/*
 * Execute parses a line, finds its handler in CommandTable and passes it this console, through
 * which the handler reaches the world, the stick and the quit flag. The stick is applied before
 * each step, so a joystick replaced during one step gets the held value before the next.
 */
#include "app/console/Console.h"

#include <exception>

#include "app/console/CommandTable.h"
#include "app/console/CommandWords.h"
#include "app/console/ConsoleCommand.h"
#include "platform/scene/World.h"

namespace app {

Console::Console(platform::World& world, double dtSeconds) : _world(world), _dt(dtSeconds) {}

Console::~Console() = default;

bool Console::IsSkipped(std::string_view line) {
    line = CommandWords::Trim(line);
    if (line.empty()) return true;
    // The size test keeps line[1] in bounds; a lone "#" counts as a comment.
    return line.front() == '#' && !(line.size() > 1 && line[1] >= '0' && line[1] <= '9');
}

void Console::StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        _stick.Apply(_world);
        _world.Step(_dt);
    }
}

int64_t Console::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        if (_stopCheck) {
            if (std::string why = _stopCheck(); !why.empty()) {
                _stopReason = std::move(why);
                _quit = true;
                // Frame i has not been stepped yet, so a stop at i = 3 reports the 3 frames done.
                return i;
            }
        }
        _stick.Apply(_world);
        _world.Step(_dt);
    }
    return frames;
}

std::string Console::Execute(std::string_view line) {
    if (_lineObserver) _lineObserver(line);
    try {
        ConsoleCommand command = ConsoleCommand::Parse(line);
        return ConsoleAnswer::Ok(CommandTable::Handler(command.verb)(*this, command));
    } catch (const std::exception& e) {
        // What a handler changed before it threw stays changed; nothing is rolled back here.
        return ConsoleAnswer::Error(e.what());
    } catch (...) {
        return ConsoleAnswer::Error("the command failed in an unexpected way");
    }
}

}  // namespace app
