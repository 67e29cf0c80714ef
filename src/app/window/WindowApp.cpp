/*
 * Runs the window from start to exit code, turning exceptions from each stage into one error line.
 * The input script is read first, so a bad one fails before a window opens. The session then lives
 * through both opening and playing, and either the bench or the frame loop drives it.
 */
#include "app/window/WindowApp.h"

#include <exception>
#include <ostream>

#include "app/console/Console.h"
#include "app/window/InputScript.h"
#include "app/window/WindowBench.h"
#include "app/window/WindowSession.h"
#include "platform/scene/World.h"

namespace app {

int WindowApp::Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                   std::ostream& err) {
    InputScript script;
    try {
        if (!options.inputScript.empty()) script = InputScript::Read(options.inputScript, options.width, options.height);
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << "\n";
        return 1;
    }
    WindowSession session(console, world, options, out);
    // Kept apart from the try below so that only a failure to open suggests --headless.
    try {
        session.Open();
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << " (pass --headless to run without a window)\n";
        return 1;
    }
    try {
        if (options.benchEnemies > 0) {
            world.LoadSceneNow(options.benchScene);
            console.StepFrames(1);
            return WindowBench::Run(session, world, options.benchEnemies, options.benchBullets, out);
        }
        return session.Loop(script);
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
