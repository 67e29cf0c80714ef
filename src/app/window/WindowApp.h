#pragma once
// The windowed front-end: an SDL window with a GL ES 3.0 context (desktop GL 3.3 core where
// ES is not offered), the frame loop (World::Step with the real frame time, then the 3D scene
// and the widgets), the player's input fed to platform::Input, sound and rumble, the console
// line (backquote), pause on focus loss, and screenshots. App::Main calls Run once the world
// holds its first scene.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace platform {
class World;
}

namespace app {

class Console;

struct WindowOptions {
    int width = 1280, height = 720;  // pixels of the window at start
    std::string font;                // empty: the game's font through fontconfig
    std::filesystem::path screenshot;  // written after `frames` frames, then the run ends
    int frames = 0;                  // > 0: run this many frames at the console's fixed step, then stop
    std::filesystem::path inputScript;  // timed window events and console lines (see WindowApp.cpp)
    int benchEnemies = 0;            // > 0: the speed run (30 enemies, then this many, with 1,000 bullets)
};

class WindowApp {
public:
    // Returns the exit code. A window, context or font that cannot be had is one line on
    // `err` and exit code 1; console answers of the input script go to `out`.
    static int Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                   std::ostream& err);
};

}  // namespace app
