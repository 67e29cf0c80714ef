#include "app/HeadlessRunner.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/console/Console.h"

namespace app {

void HeadlessRunner::Run(Console& console, std::istream& in, std::ostream& out) {
    std::string line;
    while (!console.quitRequested() && std::getline(in, line)) {
        if (Console::IsSkipped(line)) continue;
        out << console.Execute(line) << std::endl;
    }
}

}  // namespace app
