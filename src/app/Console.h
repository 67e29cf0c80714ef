#pragma once
// The game's command console: one command in, one line of JSON out. The headless runner feeds
// it lines from a script or standard input; the windowed game will feed it typed lines. It
// knows nothing of where lines come from, and a bad line never throws or stops anything:
//   {"ok":true}   {"ok":true,"value":V}   {"ok":false,"error":"..."}
// The commands are listed in the README.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Log.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class World;
class SceneObject;
class Component;
class Joystick;
struct ComponentInfo;
}  // namespace platform

namespace app {

class Console {
public:
    using Value = nlohmann::ordered_json;  // answers keep their fields in the order written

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

private:
    struct Command;

    std::optional<Value> Dispatch(Command& c);
    std::optional<Value> Frames(Command& c);
    std::optional<Value> Advance(Command& c);
    std::optional<Value> Load(Command& c);
    std::optional<Value> Stick(Command& c);
    std::optional<Value> Key(Command& c);
    std::optional<Value> Press(Command& c);
    std::optional<Value> Call(Command& c);
    std::optional<Value> Get(Command& c);
    std::optional<Value> Set(Command& c);
    std::optional<Value> StoreCommand(Command& c);
    std::optional<Value> Find(Command& c);
    std::optional<Value> Count(Command& c);
    std::optional<Value> List(Command& c);
    std::optional<Value> Spawn(Command& c);
    std::optional<Value> Text(Command& c);
    std::optional<Value> Log(Command& c);
    std::optional<Value> Seed(Command& c);

    // The components of class `info` on live objects, first created first; or the one on
    // object `id` when a command is aimed.
    platform::Component* Carrier(const platform::ComponentInfo& info, std::optional<uint32_t> id,
                                 std::string_view className) const;
    // Live objects matching a name or a path "a/b/c", first created first.
    std::vector<platform::SceneObject*> Named(std::string_view nameOrPath) const;
    void ApplyStick();

    platform::World& _world;
    double _dt;
    bool _quit = false;
    platform::LogCapture _log;
    std::optional<platform::Vec2> _stick;        // held by `stick` until changed
    platform::Ref<platform::Joystick> _stickTarget;  // the joystick that holds it, if any
    bool _stickFedToInput = false;               // no joystick: it went to the controller stick
};

}  // namespace app
