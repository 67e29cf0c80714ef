#pragma once
// The game's command console: one command in, one line of JSON out. The headless runner feeds
// it lines from a script or standard input, and the window feeds it the lines typed on its
// console line and those of an input script. It knows nothing of where lines come from, and a
// bad line never throws or stops anything:
//   {"ok":true}   {"ok":true,"value":V}   {"ok":false,"error":"..."}
// The commands are listed in the README; CommandTable names the class that runs each.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/console/ConsoleAnswer.h"
#include "app/console/HeldStick.h"
#include "platform/io/Log.h"
#include "platform/math/Math.h"

namespace platform {
class World;
}

namespace app {

class Console {
public:
    using Value = ConsoleAnswer::Value;
    // Why a long run must stop now ("SIGTERM"), or empty while it may go on.
    using StopCheck = std::function<std::string()>;
    // A shared asset of a kind ("WeaponSO") by its name, or null when there is none.
    using AssetFinder = std::function<std::shared_ptr<const void>(std::string_view kind, std::string_view name)>;

    // `dtSeconds` is the fixed step of `frames`, `advance` and `load`.
    Console(platform::World& world, double dtSeconds);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs one command and returns its answer (one line, no newline). Called between frames,
    // never from inside World::Step.
    std::string Execute(std::string_view line);

    // Blank lines and comments get no answer. A comment starts with '#' not followed by a
    // digit, so "#12 call ..." (aimed at object 12) is a command.
    static bool IsSkipped(std::string_view line);

    // Set by `quit`; the front-end stops feeding lines.
    bool quitRequested() const { return _quit; }
    double dtSeconds() const { return _dt; }

    // Advances the world by whole fixed steps, holding the console's stick value.
    void StepFrames(int64_t frames);
    // The same for a run that may be long (`frames`, `advance`): the stop check is asked before
    // each frame, and a reason stops the run there and ends the whole run (quitRequested()).
    // Returns the frames stepped.
    int64_t RunFrames(int64_t frames);

    // Hears every line Execute is given, before it runs (a recording keeps them).
    void SetLineObserver(std::function<void(std::string_view)> observer) { _lineObserver = std::move(observer); }

    // Set by the front-end that can be interrupted (App, from RunInterruption).
    void SetStopCheck(StopCheck check) { _stopCheck = std::move(check); }
    // Why a run was stopped; empty unless one was.
    const std::string& stopReason() const { return _stopReason; }

    // Set by App: the loaded records that `set` reaches by name (`set Goon._weaponSO Pistol`).
    // Templates are found in the world without it.
    void SetAssets(AssetFinder finder) { _assets = std::move(finder); }
    const AssetFinder& assets() const { return _assets; }

    // What the commands act on; called by them only, from inside Execute.
    platform::World& world() const { return _world; }
    void RequestQuit() { _quit = true; }
    void HoldStick(platform::Vec2 value) { _stick.Hold(_world, value); }
    // The log lines since the last drain (or since the console was made), oldest first.
    std::vector<std::string> DrainLog() { return _log.Drain(); }

private:
    platform::World& _world;
    double _dt;
    bool _quit = false;
    StopCheck _stopCheck;
    std::function<void(std::string_view)> _lineObserver;
    std::string _stopReason;
    AssetFinder _assets;
    platform::LogCapture _log;
    HeldStick _stick;  // held by `stick` until changed
};

}  // namespace app
