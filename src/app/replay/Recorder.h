#pragma once
// Records a run as it goes (--record): made before the first scene loads, it writes the seed,
// the fixed step, the first scene, the channel and every stored setting, then hears the input
// fed to the world, the console lines and each frame's step until Finish. It keeps to what
// reaches the game through platform::Input, so a run steered by anything that feeds the input
// (the window, the console, a bot) replays without it.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/replay/Recording.h"
#include "app/replay/RecordingWriter.h"

namespace platform {
class World;
}

namespace app {

class Console;

class Recorder {
public:
    // Throws std::runtime_error with one line naming the file when it cannot be created.
    Recorder(const std::filesystem::path& file, platform::World& world, Console& console, Recording start);
    ~Recorder();  // stops listening
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Called once the run is over, with the state's hash; false with error() when a write failed.
    bool Finish(uint64_t stateHash);
    const std::string& error() const { return _writer.error(); }

private:
    void Detach();

    platform::World& _world;
    Console& _console;
    RecordingWriter _writer;
    std::vector<platform::Input::Event> _pending;  // fed since the last frame began
    bool _attached = true;
};

}  // namespace app
