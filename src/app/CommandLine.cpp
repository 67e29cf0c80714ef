/*
 * Turns the process's arguments into a CommandLine in two passes. CLI11 first fills the members
 * bound to it and applies the checks attached to single options, then Parse makes by hand the
 * checks that need more: the seed's range, the safe area's form, options that depend on each
 * other, and the step's limits. Values whose absence has a meaning of its own are read into locals
 * and copied over only when the option was given. The first problem ends the parse with an exit
 * code, and paths are stored as typed, with no test that they exist.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>

#include <CLI/CLI.hpp>

#include "platform/scene/Time.h"

namespace app {

// The options are bound by reference, so a member keeps its initial value from the header unless
// its option appears. After a failure some members may already be filled, so the caller must not
// run on them.
std::optional<int> CommandLine::Parse(int argc, const char* const* argv, CommandLine& options,
                                      std::ostream& out, std::ostream& err) {
    CLI::App cli{"arena: the arena shooter. Without a window it runs headless at a fixed step and "
                 "answers console commands, one JSON line each, on standard output; logs go to "
                 "standard error.",
                 "arena"};
    cli.add_flag("--headless", options.headless,
                 "Run without a window at a fixed step, reading console commands. Without it the "
                 "game opens its window (a build without the window runs headless)");
    cli.add_option("--script", options.script,
                   "File of console commands, one a line; '-' reads standard input. Blank lines "
                   "and lines starting with '#' (not '#<id>') are skipped. With the window, a FILE "
                   "runs before the first frame and standard input is not read")
        ->type_name("FILE|-")
        ->default_str("-");
    std::string seedText;  // read here: the option parser would wrap "-1" round to a huge seed
    // The option's handle is kept because an empty seedText cannot tell a missing --seed from one
    // given an empty value.
    auto* seedOption = cli.add_option("--seed", seedText,
                                      "Seed of the random generator; without it each run takes a "
                                      "fresh seed and logs it so the run can be replayed")
                           ->type_name("N");
    // default_str changes only what --help shows. The value used comes from the member's
    // initialiser in the header, so the two have to be changed together; the same holds for the
    // other options here that use it.
    cli.add_option("--dt", options.dtSeconds, "Fixed step of the loop, in seconds: above 0, at most 1/3")
        ->type_name("S")
        ->default_str("1/60");
    cli.add_option("--data-dir", options.dataDir,
                   "Writable data folder; the stored settings file (settings.db) lives there. "
                   "Default: $XDG_DATA_HOME/arena, else ~/.local/share/arena")
        ->type_name("DIR");
    // A plain int receives the number, and the handle below tells whether it was given. Without
    // it, an explicit "--scene 0" would look the same as no --scene, though only the explicit one
    // makes a missing scene fatal.
    int scene = 0;
    auto* sceneOption = cli.add_option("--scene", scene,
                                       "Scene to load first. Default 0; a missing default scene "
                                       "is an error line and the run goes on, a missing scene "
                                       "asked for here stops the run")
                            ->type_name("N")
                            ->check(CLI::NonNegativeNumber);
    // ARENA_ASSETS_DIR is glued to the neighbouring literals, so the build has to define it as a
    // quoted string.
    cli.add_option("--assets", options.assetsDir,
                   "Assets folder (records, templates, scenes). Default: " ARENA_ASSETS_DIR
                   ", else 'assets' next to the executable")
        ->type_name("DIR");
    cli.add_option("--channel", options.channel,
                   "Distribution channel: 'offline' answers every advert with a placeholder advert, "
                   "'ios' sends adverts to the iOS bridge, whose results arrive through the console")
        ->type_name("offline|ios")
        ->default_str("offline")
        ->check(CLI::IsMember({"offline", "ios"}));
    auto* recordOption = cli.add_option("--record", options.record,
                                        "Record the run to FILE: the seed, the stored settings at the start, each "
                                        "frame's step and input, and the console lines (format: src/app/replay/FORMAT.md)")
                             ->type_name("FILE");
    // excludes makes --record and --replay together a parse error, so later code need not settle
    // which of the two wins.
    cli.add_option("--replay", options.replay,
                   "Play a recording back from its own seed, step, scene and settings, in a temporary data "
                   "folder unless --data-dir is given (the player's settings are never written), then "
                   "print the state's hash; commands and window input are not read")
        ->type_name("FILE")
        ->excludes(recordOption);
    cli.add_flag("--hash", options.hash,
                 "Print the state's hash at the end as one JSON line (always with --record and --replay)");
    cli.add_option("--font", options.font,
                   "Window: TrueType font file for the widgets' texts. Default: WenQuanYi Micro Hei "
                   "through fontconfig; a missing font stops the start")
        ->type_name("FILE");
    auto* screenshotOption = cli.add_option("--screenshot", options.screenshot,
                                            "Window: write a PNG of the last frame of --frames N, then stop")
                                 ->type_name("FILE");
    cli.add_option("--frames", options.frames,
                   "Window: draw N frames at the fixed step of --dt, then stop (0: play until closed)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--width", options.width, "Window: width in pixels at start")->default_str("1280")->check(CLI::Range(64, 16384));
    cli.add_option("--height", options.height, "Window: height in pixels at start")->default_str("720")->check(CLI::Range(64, 16384));
    cli.add_option("--input-script", options.inputScript,
                   "Window: timed input, one 'FRAME what ...' a line: 'mouse down|move|up X Y', "
                   "'touch down|move|up ID X Y' (window pixels, y down), 'key NAME down|up', "
                   "'pad BUTTON down|up', 'focus lost', 'background', 'console COMMAND' (answer on standard "
                   "output), 'quit'")
        ->type_name("FILE");
    // PositiveNumber turns down an explicit 0, which leaves 0 in benchEnemies to mean that no
    // speed run was asked for. --balance works the same way.
    cli.add_option("--bench", options.benchEnemies,
                   "Window: speed run on the map of --scene (default 1), loaded once the start-up guard has gone home: 1,000 bullets with 30 enemies, then with N; "
                   "one JSON line each (frames per second, draw calls)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--autoplay", options.autoplay,
                 "The bot plays through the stick and taps, from the screen it sees. Headless: a --script FILE "
                 "runs first, then the bot plays without reading standard input, one JSON line a round, until "
                 "--rounds N rounds or --frames N frames (without either, until a loss or a finished map)");
    cli.add_option("--rounds", options.rounds, "Headless autoplay: stop once N rounds are chosen on")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--balance", options.balance,
                   "The balance report: the bot plays N seeds of each level of each map under three upgrade "
                   "profiles, in parallel headless runs, and a table a map is printed")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    std::string safeAreaText;
    auto* safeAreaOption = cli.add_option("--safe-area", safeAreaText,
                                          "Window: insets of the display's safe area in window pixels, left, top, right, "
                                          "bottom (a notch, rounded corners); the widgets are laid out inside them")
                               ->type_name("L,T,R,B");
    try {
        // Help is also reported by an exception derived from ParseError, so the handler below
        // serves both help and bad options.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints help on `out` and returns 0 for it; for a real error it prints the message
        // on `err` and returns a nonzero code.
        return cli.exit(e, out, err);
    }
    // An option handle tests true when the option appeared on the command line.
    if (*seedOption) {
        uint64_t seed = 0;
        const char* end = seedText.data() + seedText.size();
        auto [stop, ec] = std::from_chars(seedText.data(), end, seed);
        // All three tests are needed: "12x" converts but stops before the end,
        // "18446744073709551616" is one past the range and sets ec, and "-1" fails because
        // from_chars takes no minus sign for an unsigned type.
        if (seedText.empty() || ec != std::errc() || stop != end) {
            err << "arena: --seed " << seedText << " is not a whole number from 0 to " << UINT64_MAX << "\n";
            return 2;
        }
        options.seed = seed;
    }
    if (*sceneOption) options.scene = scene;
    if (*safeAreaOption) {
        std::string why;
        SafeArea given;
        // Parsing goes into a local, so options.safeArea stays empty unless the whole text was
        // accepted; `why` carries the reason into the message.
        if (!SafeArea::Parse(safeAreaText, given, why)) {
            err << "arena: --safe-area " << safeAreaText << ": " << why << "\n";
            return 2;
        }
        options.safeArea = given;
    }
    // frames is 0 both when --frames is missing and when it is given as 0, and neither has a last
    // frame to capture.
    if (*screenshotOption && options.frames == 0) {
        err << "arena: --screenshot needs --frames N (the frame to capture)\n";
        return 2;
    }
    // The world cuts longer frames to its maximum step, which would silently slow the clock.
    if (!std::isfinite(options.dtSeconds) || options.dtSeconds <= 0 || options.dtSeconds > platform::Time::kMaxStep) {
        // NaN compares false against both bounds, so the isfinite test is what brings it here.
        err << "arena: --dt " << options.dtSeconds << " is out of range (a step is above 0 and at most 1/3 s)\n";
        return 2;
    }
    // An empty result tells the caller to go on with the run.
    return std::nullopt;
}

}  // namespace app
