#pragma once
// The windowed front-end: App::Main calls Run once the world holds its first scene. Run reads
// the input script, opens the window (WindowSession) and plays, or runs the speed run
// (WindowBench). The backquote key opens the console line; losing focus lets go of every key
// and finger and pauses through PauseOnFocusLoss.

#include <filesystem>
#include <functional>
#include <optional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/SafeArea.h"
#include "platform/io/Files.h"

namespace platform {
class World;
}

namespace app {

class Console;

struct WindowOptions {
    int width = 1280, height = 720;     // pixels of the window at start
    std::string font;                   // empty: the game's font through fontconfig
    std::filesystem::path screenshot;   // written after `frames` frames, then the run ends
    int frames = 0;                     // > 0: run this many frames at the console's fixed step, then stop
    std::filesystem::path inputScript;  // timed window events and console lines (InputScript.h)
    int benchEnemies = 0;               // > 0: the speed run (30 enemies, then this many, with 1,000 bullets)
    int benchScene = 1;                 // the map the speed run loads, the start-up guard having gone home
    std::optional<SafeArea> safeArea;   // insets given on the command line, in window pixels; none: the stored ones
    platform::Files files{{}, {}};      // the run's folders; the widgets' icons are read from its assets
    // A replay's step for each frame (nullopt ends the run) in place of the frame clock; empty
    // when the player plays.
    std::function<std::optional<double>()> replaySteps;
    std::function<void(double)> beforeStep;  // the autoplay bot, given each step's seconds before it runs
};

class WindowApp {
public:
    // Returns the exit code. A window, context, font or input script that cannot be had is
    // one line on `err` and exit code 1; console answers of the input script go to `out`.
    static int Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                   std::ostream& err);
};

}  // namespace app
