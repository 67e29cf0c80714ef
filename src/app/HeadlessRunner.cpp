/*
 * Alternates between reading a line and answering it, checking for a quit before touching the
 * input again.
 */
#include "app/HeadlessRunner.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/RunInterruption.h"
#include "app/console/Console.h"

namespace app {

void HeadlessRunner::Run(Console& console, std::istream& in, std::ostream& out, RunInterruption* interruption) {
    std::string line;
    while (!console.quitRequested()) {
        // Waits ahead of getline, so a signal that arrives while idle ends the loop.
        if (interruption && !interruption->WaitForInput()) break;
        if (!std::getline(in, line)) break;
        if (Console::IsSkipped(line)) continue;
        out << console.Execute(line) << std::endl;
    }
}

}  // namespace app
