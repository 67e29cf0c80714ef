#pragma once
// The options of the `arena` executable. main reads them once, before the world exists;
// every option is documented in --help.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

class CommandLine {
public:
    bool headless = false;              // no window (the only front-end for now)
    std::string script = "-";           // file of console commands, or "-" for standard input
    std::optional<uint64_t> seed;       // empty: a fresh seed each run, logged for replay
    double dtSeconds = 1.0 / 60.0;      // fixed step of the headless loop, in seconds
    std::filesystem::path dataDir;      // empty: the user's data folder
    std::optional<int> scene;           // empty: scene 0, whose absence is not fatal
    std::filesystem::path assetsDir;    // empty: the build's assets folder, else next to the executable

    // Reads argv into `options`. Returns the exit code to stop with when the process should
    // end at once (help printed on `out`, or a bad option explained on `err`), else nullopt.
    static std::optional<int> Parse(int argc, const char* const* argv, CommandLine& options,
                                    std::ostream& out, std::ostream& err);
};

}  // namespace app
