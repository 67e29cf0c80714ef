#pragma once
// The options of the `arena` executable. main reads them once, before the world exists;
// every option is documented in --help.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/SafeArea.h"

namespace app {

class CommandLine {
public:
    bool headless = false;              // no window: the fixed-step runner and its console
    std::string script = "-";           // file of console commands, or "-" for standard input
    std::optional<uint64_t> seed;       // empty: a fresh seed each run, logged for replay
    double dtSeconds = 1.0 / 60.0;      // fixed step of the headless loop, in seconds
    std::filesystem::path dataDir;      // empty: the user's data folder
    std::optional<int> scene;           // empty: scene 0, whose absence is not fatal
    std::filesystem::path assetsDir;    // empty: the build's assets folder, else next to the executable
    std::string channel = "offline";    // the distribution channel's variant: "offline" or "ios"
    std::filesystem::path record;       // write the run's start, input and console lines here
    std::filesystem::path replay;       // play this recording back instead of reading commands
    bool hash = false;                  // print the state's hash at the end (always with record or replay)

    // The window (ignored with --headless).
    std::string font;                    // empty: the game's font through fontconfig
    std::filesystem::path screenshot;    // PNG written after `frames` frames
    int frames = 0;                      // 0: play until closed; else this many fixed steps, then stop
    int width = 1280, height = 720;      // window pixels at start
    std::filesystem::path inputScript;   // timed window events and console lines
    int benchEnemies = 0;                // 0: no speed run
    std::optional<SafeArea> safeArea;    // insets of the display's safe area, window pixels; none: the stored ones

    // The bot and the balance report.
    bool autoplay = false;               // the bot plays, in the window or headless
    int rounds = 0;                      // headless autoplay: stop after this many rounds (0: after a run)
    int balance = 0;                     // > 0: the balance report over this many seeds a cell

    // Reads argv into `options`. Returns the exit code to stop with when the process should
    // end at once (help printed on `out`, or a bad option explained on `err`), else nullopt.
    static std::optional<int> Parse(int argc, const char* const* argv, CommandLine& options,
                                    std::ostream& out, std::ostream& err);
};

}  // namespace app
