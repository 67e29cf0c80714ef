/*
 * Parse takes an aim before the verb, the verb, then an aim after it, and checks last that they
 * fit together. "#12 get x" and "get #12 x" come out alike: target 12, verb "get", words "x".
 */
#include "app/console/ConsoleCommand.h"

#include "app/console/CommandError.h"
#include "app/console/CommandNumbers.h"

namespace app {

namespace {

bool TakesAim(std::string_view verb) { return verb == "call" || verb == "get" || verb == "set"; }

uint32_t Aim(std::string_view word) {
    const std::string_view digits = word.substr(1);
    auto id = CommandNumbers::ParseInteger<uint32_t>(digits);
    // ParseInteger would let a plus through, so "#+5" is refused here. A lone "#" fails the parse
    // first, so front() is not called on an empty view.
    if (!id || *id == 0 || digits.front() == '+')
        throw CommandError(CommandWords::Quote(word) +
                           " is not an object id (write #<id> as list shows it, before call, get or set)");
    return *id;
}

}  // namespace

ConsoleCommand ConsoleCommand::Parse(std::string_view line) {
    ConsoleCommand c;
    CommandWords words(line);
    if (!words.empty() && words.rest().front() == '#') c.target = Aim(words.Pop());
    c.verb = words.Pop();
    // With other verbs, or once a target is set, a word such as "#12" stays among the words.
    if (!c.target && !words.empty() && words.rest().front() == '#' && TakesAim(c.verb)) c.target = Aim(words.Pop());
    c.words = words;
    if (c.verb.empty()) throw CommandError(c.target ? "nothing to aim at: write call, get or set after #<id>" : "empty command");
    if (c.target && !TakesAim(c.verb))
        throw CommandError("#<id> aims only call, get and set, not " + CommandWords::Quote(c.verb));
    return c;
}

}  // namespace app
