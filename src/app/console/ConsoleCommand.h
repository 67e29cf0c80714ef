#pragma once
// One console line taken apart: an optional aim ("#12", before the verb, or right after
// call, get or set), the verb, and the words after them. Views into the line.

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/console/CommandWords.h"

namespace app {

struct ConsoleCommand {
    std::optional<uint32_t> target;  // "#12": the object a call, get or set aims at
    std::string_view verb;
    CommandWords words{""};          // everything after the verb (and after an aim written after it)

    // Throws CommandError for an empty line, a malformed aim, or an aim at another verb.
    static ConsoleCommand Parse(std::string_view line);
};

}  // namespace app
