/*
 * Splits the fuzz input into lines, runs them through one long-lived console and checks the form
 * of each answer. Run first resets the time scale, the stick and the scene, then works out what a
 * line would cost in frames and skips it when the budget cannot cover it. What is executed goes to
 * CheckAnswer, which reports through Broken. The world and its content are kept between inputs, so
 * the reset has to come before the first line.
 */
#include "fuzz/ConsoleLines.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/console/CommandNumbers.h"
#include "app/console/Console.h"
#include "app/console/ConsoleCommand.h"
#include "app/console/RuntimeValues.h"
#include "core/GameTypes.h"
#include "data/Content.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScratchAssets.h"
#include "platform/Builtins.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"

namespace fuzz {

namespace {

constexpr double kStep = 1.0 / 60.0;  // the runner's fixed step, in seconds
constexpr int kScene = 1;

// The runner's set-up: every type registered, the shipped content, settings in memory.
struct Game {
    platform::World world;
    data::Content content;
    // Declared after the world it is built on, so it is destroyed first. The pointer lets Run
    // replace the console after a quit without loading the content again.
    std::unique_ptr<app::Console> console;
    Game() {
        platform::RegisterBuiltins();
        game::RegisterGameTypes(content);
        app::RegisterRuntimeValues();
        world.SetStore(std::make_unique<platform::Store>());
        content.Load(ScratchAssets::Shipped(), world);
        console = std::make_unique<app::Console>(world, kStep);
    }
};

void CheckAnswer(std::string_view line, const std::string& answer) {
    auto broken = [&](std::string_view why) {
        Broken(std::string(why) + " for line '" + std::string(line) + "': " + answer);
    };
    // Checked on the raw text, since a JSON parser accepts line breaks between tokens and would
    // hide them.
    if (answer.find('\n') != std::string::npos) broken("an answer of several lines");
    // With exceptions turned off, bad JSON gives a discarded value, which the next line tests.
    const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object()) broken("an answer that is no JSON object");
    // The order of the fields is the console's promise, so it is checked on the text.
    const bool ok = answer == "{\"ok\":true}" || answer.starts_with("{\"ok\":true,\"value\":");
    if (!ok && !answer.starts_with("{\"ok\":false,\"error\":\"")) broken("an answer not starting with \"ok\"");
}

// The frames a stepping command asks for; nullopt for any other command, and for one whose
// words the console itself will refuse.
std::optional<double> FramesAsked(std::string_view line) {
    try {
        app::ConsoleCommand command = app::ConsoleCommand::Parse(line);
        if (command.verb == "frames") {
            if (auto n = app::CommandNumbers::ParseInteger<int64_t>(command.words.rest())) return double(*n);
        } else if (command.verb == "advance") {
            // Seconds are rounded up to whole steps: 0.51 s is 30.6 steps and counts as 31.
            if (auto s = app::CommandNumbers::ParseNumber(command.words.rest())) return std::ceil(*s / kStep);
        } else if (command.verb == "load") {
            return 1;
        }
    } catch (const std::exception&) {
    }
    // A line that failed to parse also ends here, so it is run without a cost and the console's
    // refusal gets checked.
    return std::nullopt;
}

double TimeScale(app::Console& console) {
    const nlohmann::json j = nlohmann::json::parse(console.Execute("get time.scale"), nullptr, false);
    // An answer without a numeric value counts as normal speed.
    return j.is_object() && j.contains("value") && j["value"].is_number() ? j["value"].get<double>() : 1.0;
}

}  // namespace

int ConsoleLines::Run(const uint8_t* data, size_t size) {
    static Game game;
    if (game.console->quitRequested()) game.console = std::make_unique<app::Console>(game.world, kStep);
    app::Console& console = *game.console;
    console.Execute("set time.scale 1");
    console.Execute("stick 0 0");
    game.world.LoadSceneNow(kScene);
    console.StepFrames(1);
    console.DrainLog();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double budget = kFrameBudget;
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < kMaxLines; ++lines) {
        // The last line may lack a newline; end is then the text size and start moves one past it,
        // which ends the loop.
        size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Skipped lines still count towards kMaxLines, because continue runs the loop's increment.
        if (app::Console::IsSkipped(line)) continue;
        if (std::optional<double> frames = FramesAsked(line)) {
            const double cost = *frames * std::max(1.0, TimeScale(console));
            // At time scale 2, `frames 50` costs 100 and leaves 20 of the 120, so a following
            // `frames 30`, costing 60, is passed over. The negated form also skips a cost that is
            // not a number.
            if (!(cost <= budget)) continue;
            budget -= cost;
        }
        CheckAnswer(line, console.Execute(line));
        // The remaining lines are dropped, and the next input starts with a new console.
        if (console.quitRequested()) break;
    }
    console.DrainLog();
    return 0;
}

}  // namespace fuzz
