/*
 * Alternates the bot's move with one console step until a limit or the end of a run of levels
 * stops it. Rounds leave through the sink as they end, each flushed at once, and the totals follow
 * after the loop. Both limits are tested before a step, so the count returned is the steps really
 * taken.
 */
#include "app/autoplay/AutoplayRun.h"

#include <chrono>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/autoplay/AutoplayBot.h"
#include "app/console/Console.h"

namespace app {

int64_t AutoplayRun::Run(Console& console, AutoplayBot& bot, const Limits& limits, std::ostream& out) {
    const auto start = std::chrono::steady_clock::now();
    bot.SetRoundSink([&out, n = 0](const AutoplayBot::Round& r) mutable {
        nlohmann::json line = {{"round", ++n},       {"map", r.map},     {"level", r.level},
                               {"won", r.won},        {"seconds", std::round(r.seconds * 100) / 100},
                               {"health", r.health},  {"kills", r.kills}, {"gold", r.gold},
                               {"choice", r.choice}};
        out << line.dump() << std::endl;
    });
    const double dt = console.dtSeconds();
    // Stands in whenever no frame cap is given, even with a round limit: about 216000 frames at a
    // 1/60 s step.
    const int64_t longest = static_cast<int64_t>(std::ceil(kLongestRunSeconds / dt));
    int64_t frames = 0;
    for (;; ++frames) {
        if (limits.frames > 0 ? frames >= limits.frames : frames >= longest) break;
        if (limits.rounds > 0 ? bot.roundsFinished() >= limits.rounds : bot.runOver()) break;
        bot.BeforeStep(console.world(), dt);
        console.StepFrames(1);
    }
    // The sink holds a reference to `out`, which the bot may outlive.
    bot.SetRoundSink({});
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    nlohmann::json summary = {{"autoplay",
                               {{"frames", frames},
                                {"rounds", bot.roundsFinished()},
                                {"seconds", std::round(static_cast<double>(frames) * dt * 100) / 100},
                                {"realSeconds", std::round(real * 1000) / 1000}}}};
    out << summary.dump() << std::endl;
    return frames;
}

}  // namespace app
