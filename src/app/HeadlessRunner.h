#pragma once
// The headless front-end's loop: reads console commands one a line and prints each answer as
// one line, flushed at once so a driving process can read it before sending the next.

#include <iosfwd>

namespace app {

class Console;
class RunInterruption;

class HeadlessRunner {
public:
    // Until `quit`, the end of the input, or (given an interruption) a signal or a run the
    // console stopped. Blank lines and comments get no answer.
    static void Run(Console& console, std::istream& in, std::ostream& out, RunInterruption* interruption = nullptr);
};

}  // namespace app
