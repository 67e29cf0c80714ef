/*
 * Maps a verb to the function that runs it. Console::Execute looks up the parsed verb here, then
 * calls the handler with itself and the command. An unknown verb throws, which Execute turns into
 * an error answer.
 */
#include "app/console/CommandTable.h"

#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandWords.h"
#include "app/console/InputCommands.h"
#include "app/console/LogCommands.h"
#include "app/console/ObjectCommands.h"
#include "app/console/StoreCommands.h"
#include "app/console/TimeCommands.h"
#include "app/console/ValueCommands.h"

namespace app {

namespace {

struct Entry {
    std::string_view verb;
    CommandTable::Run run;
};

// Handler knows no verbs but these, so a new command needs a row here. Verbs must differ: the
// first match wins, and a repeated one would never be reached.
constexpr Entry kCommands[] = {
    {"frames", &TimeCommands::Frames},   {"advance", &TimeCommands::Advance}, {"load", &TimeCommands::Load},
    {"scene", &TimeCommands::Scene},     {"seed", &TimeCommands::Seed},       {"quit", &TimeCommands::Quit},
    {"stick", &InputCommands::Stick},    {"key", &InputCommands::Key},        {"press", &InputCommands::Press},
    {"find", &ObjectCommands::Find},     {"count", &ObjectCommands::Count},   {"list", &ObjectCommands::List},
    {"spawn", &ObjectCommands::Spawn},   {"text", &ObjectCommands::Text},     {"get", &ValueCommands::Get},
    {"set", &ValueCommands::Set},        {"call", &ValueCommands::Call},      {"store", &StoreCommands::Store},
    {"log", &LogCommands::Log},
};

}  // namespace

CommandTable::Run CommandTable::Handler(std::string_view verb) {
    // The comparison is exact, so neither "Find" nor "fin" matches "find".
    for (const Entry& e : kCommands)
        if (e.verb == verb) return e.run;
    throw CommandError("unknown command " + CommandWords::Quote(verb) + " (the commands are listed in the README)");
}

}  // namespace app
