/*
 * Finds the function that runs a console command from the command's first word, by a linear search
 * through one fixed table; a new command needs only a new row there.
 */
#include "app/CommandTable.h"

#include <string>

#include "app/CommandError.h"
#include "app/CommandWords.h"
#include "app/InputCommands.h"
#include "app/LogCommands.h"
#include "app/ObjectCommands.h"
#include "app/StoreCommands.h"
#include "app/TimeCommands.h"
#include "app/ValueCommands.h"

namespace app {

namespace {

// The verb is a view, so it must point at text that lives as long as the table, as the literals
// below do.
struct Entry {
    std::string_view verb;
    CommandTable::Run run;
};

// Verbs must be unique: the search stops at the first match.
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

// Returns the handler without running it. The match is exact and case-sensitive, and an unknown or
// empty verb throws, so the caller never gets a null handler.
CommandTable::Run CommandTable::Handler(std::string_view verb) {
    for (const Entry& e : kCommands)
        if (e.verb == verb) return e.run;
    throw CommandError("unknown command " + CommandWords::Quote(verb) + " (the commands are listed in the README)");
}

}  // namespace app
