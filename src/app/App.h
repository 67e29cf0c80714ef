#pragma once
// The process of the `arena` executable: reads the command line, opens the folders and the
// stored settings, loads the content and the first scene, then hands the world to a front-end
// (the window when the executable has one and --headless is not given, else the headless
// runner and its console).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Files;
class World;
}  // namespace platform

namespace app {

class Console;
class CommandLine;

class App {
public:
    // The window's front-end, given by main when the executable has one: runs the game on the
    // loaded world and returns the exit code. `replaySteps`, when set, gives each frame's step
    // of a replay (nullopt at its end) in place of the frame clock.
    using ReplaySteps = std::function<std::optional<double>()>;
    using WindowFrontEnd =
        std::function<int(Console&, platform::World&, const CommandLine&, const platform::Files&, const ReplaySteps&)>;

    // The whole run; returns the process's exit code. Called by main only.
    static int Main(int argc, const char* const* argv, const WindowFrontEnd& window = {});

    // The assets folder to use: `given` when set (it must exist), else the build's assets
    // folder, else `assets` next to the executable. Throws std::runtime_error with a one-line
    // message naming the path and the fix when there is none.
    static std::filesystem::path FindAssets(const std::filesystem::path& given,
                                            const std::filesystem::path& executable);
};

}  // namespace app
