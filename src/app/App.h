#pragma once
// The process of the `arena` executable: reads the command line, opens the folders and the
// stored settings, loads the content and the first scene, then hands the world to a front-end
// (for now always the headless runner and its console).

#include <filesystem>
#include <string>

namespace app {

class App {
public:
    // The whole run; returns the process's exit code. Called by main only.
    static int Main(int argc, const char* const* argv);

    // The assets folder to use: `given` when set (it must exist), else the build's assets
    // folder, else `assets` next to the executable. Throws std::runtime_error with a one-line
    // message naming the path and the fix when there is none.
    static std::filesystem::path FindAssets(const std::filesystem::path& given,
                                            const std::filesystem::path& executable);
};

}  // namespace app
