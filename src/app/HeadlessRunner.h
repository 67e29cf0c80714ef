#pragma once
// The headless front-end's loop: reads console commands one a line and prints each answer as
// one line, flushed at once so a driving process can read it before sending the next.

#include <iosfwd>

namespace app {

class Console;

class HeadlessRunner {
public:
    // Until `quit` or the end of the input. Blank lines and comments get no answer.
    static void Run(Console& console, std::istream& in, std::ostream& out);
};

}  // namespace app
