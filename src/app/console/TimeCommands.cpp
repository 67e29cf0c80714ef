/*
 * Moves the world through time and scenes by running frames, and also reseeds its random source or
 * asks the console to quit. Handlers with an argument read it through OnlyWord, so a missing or
 * extra word fails before anything runs. Frames and Advance each arrive at a frame count, hold it
 * to kMostFrames and hand it to the local RunFrames, which turns a run cut short into an error.
 */
#include "app/console/TimeCommands.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandNumbers.h"
#include "app/console/ConsoleCommand.h"
#include "platform/io/Random.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/World.h"

namespace app {

namespace {

using platform::Json;

// The only word of a command that takes one, or a usage error.
std::string_view OnlyWord(ConsoleCommand& c, std::string_view usage) {
    const std::string_view word = c.words.Pop();
    if (word.empty()) throw CommandError("usage: " + std::string(usage));
    c.words.ExpectEnd(usage);
    return word;
}

// Runs the frames of `frames` or `advance`; a run stopped from outside answers how far it got.
void RunFrames(Console& console, int64_t frames, std::string_view command) {
    // A count lower than the one asked for is the sign of a stop. The frames already run are not
    // undone, so the message gives both numbers.
    const int64_t run = console.RunFrames(frames);
    if (run < frames)
        throw CommandError(std::string(command) + ": stopped by " + console.stopReason() + " after " +
                           std::to_string(run) + " of " + std::to_string(frames) + " frames");
}

}  // namespace

std::optional<Console::Value> TimeCommands::Frames(Console& console, ConsoleCommand& c) {
    const std::string_view word = OnlyWord(c, "frames N");
    const int64_t frames = CommandNumbers::WholeCount(word, "frames N");
    if (static_cast<double>(frames) > kMostFrames)
        throw CommandError("frames N: " + CommandWords::Quote(word) + " is too long to run");
    RunFrames(console, frames, "frames " + std::string(word));
    return std::nullopt;
}

std::optional<Console::Value> TimeCommands::Advance(Console& console, ConsoleCommand& c) {
    const std::string_view word = OnlyWord(c, "advance SECONDS");
    const double seconds = CommandNumbers::Number(word, "advance SECONDS");
    if (seconds < 0) throw CommandError("advance SECONDS: time only runs forward, got " + CommandWords::Quote(word));
    // The tolerance keeps 1 s at 1/60 s from becoming 61 frames through rounding.
    const double frames = std::ceil(seconds / console.dtSeconds() - 1e-9);
    // Part steps round up: with a step of 0.25 s, 1.1 s is 4.4 steps and becomes 5 frames, while 0
    // s becomes none. The limit is tested while the count is still a double, because casting one
    // too large for int64_t is undefined.
    if (frames > kMostFrames) throw CommandError("advance SECONDS: " + CommandWords::Quote(word) + " is too long to run");
    RunFrames(console, static_cast<int64_t>(frames), "advance " + std::string(word));
    return std::nullopt;
}

std::optional<Console::Value> TimeCommands::Load(Console& console, ConsoleCommand& c) {
    const std::string_view word = OnlyWord(c, "load N");
    const int64_t n = CommandNumbers::WholeCount(word, "load N");
    // The scene number is narrowed to int below. Without this test 4294967296 could wrap to 0 and
    // load a different scene.
    if (n > std::numeric_limits<int>::max()) throw CommandError("load N: no scene " + CommandWords::Quote(word));
    try {
        console.world().LoadSceneNow(static_cast<int>(n));
    } catch (const std::exception& e) {
        throw CommandError("scene " + std::to_string(n) + " not loaded: " + e.what());
    }
    // Start runs at the start of the next frame: one step leaves the scene started.
    console.StepFrames(1);
    return std::nullopt;
}

std::optional<Console::Value> TimeCommands::Scene(Console& console, ConsoleCommand& c) {
    c.words.ExpectEnd("scene");
    return Json(console.world().activeScene());
}

std::optional<Console::Value> TimeCommands::Seed(Console& console, ConsoleCommand& c) {
    const std::string_view word = OnlyWord(c, "seed N");
    // Parsed as uint64_t, so seeds above the int64_t range, which the counts in this file use, are
    // possible too.
    auto seed = CommandNumbers::ParseInteger<uint64_t>(word);
    if (!seed) throw CommandError("seed N: expected a whole number, 0 or more, got " + CommandWords::Quote(word));
    console.world().random().Reseed(*seed);
    return std::nullopt;
}

std::optional<Console::Value> TimeCommands::Quit(Console& console, ConsoleCommand& c) {
    c.words.ExpectEnd("quit");
    // This only places the request; the handler itself still returns normally.
    console.RequestQuit();
    return std::nullopt;
}

}  // namespace app
