#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include <CLI/CLI.hpp>

#include "platform/Time.h"

namespace app {

std::optional<int> CommandLine::Parse(int argc, const char* const* argv, CommandLine& options,
                                      std::ostream& out, std::ostream& err) {
    CLI::App cli{"arena: the arena shooter. Without a window it runs headless at a fixed step and "
                 "answers console commands, one JSON line each, on standard output; logs go to "
                 "standard error.",
                 "arena"};
    cli.add_flag("--headless", options.headless,
                 "Run without a window at a fixed step, reading console commands (for now the "
                 "only front-end, so it is also what runs without this flag)");
    cli.add_option("--script", options.script,
                   "File of console commands, one a line; '-' reads standard input. Blank lines "
                   "and lines starting with '#' (not '#<id>') are skipped")
        ->type_name("FILE|-")
        ->default_str("-");
    std::string seedText;  // read here: the option parser would wrap "-1" round to a huge seed
    auto* seedOption = cli.add_option("--seed", seedText,
                                      "Seed of the random generator; without it each run takes a "
                                      "fresh seed and logs it so the run can be replayed")
                           ->type_name("N");
    cli.add_option("--dt", options.dtSeconds, "Fixed step of the loop, in seconds: above 0, at most 1/3")
        ->type_name("S")
        ->default_str("1/60");
    cli.add_option("--data-dir", options.dataDir,
                   "Writable data folder; the stored settings file (settings.db) lives there. "
                   "Default: $XDG_DATA_HOME/arena, else ~/.local/share/arena")
        ->type_name("DIR");
    int scene = 0;
    auto* sceneOption = cli.add_option("--scene", scene,
                                       "Scene to load first. Default 0; a missing default scene "
                                       "is an error line and the run goes on, a missing scene "
                                       "asked for here stops the run")
                            ->type_name("N")
                            ->check(CLI::NonNegativeNumber);
    cli.add_option("--assets", options.assetsDir,
                   "Assets folder (records, templates, scenes). Default: " ARENA_ASSETS_DIR
                   ", else 'assets' next to the executable")
        ->type_name("DIR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e, out, err);
    }
    if (*seedOption) {
        uint64_t seed = 0;
        const char* end = seedText.data() + seedText.size();
        auto [stop, ec] = std::from_chars(seedText.data(), end, seed);
        if (seedText.empty() || ec != std::errc() || stop != end) {
            err << "arena: --seed " << seedText << " is not a whole number from 0 to " << UINT64_MAX << "\n";
            return 2;
        }
        options.seed = seed;
    }
    if (*sceneOption) options.scene = scene;
    // The world cuts longer frames to its maximum step, which would silently slow the clock.
    if (!std::isfinite(options.dtSeconds) || options.dtSeconds <= 0 || options.dtSeconds > platform::Time::kMaxStep) {
        err << "arena: --dt " << options.dtSeconds << " is out of range (a step is above 0 and at most 1/3 s)\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
