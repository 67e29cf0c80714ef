#pragma once
// The speed run (--bench N --bullets M): a synthetic crowd on the current scene, moved every
// frame as the game would, at 30 enemies and then at N, each time with M bullets (1,000 unless
// given). After 10 warm-up
// frames it measures 120 frames and writes one JSON line per crowd: enemies, bullets,
// drawable size, frames per second, milliseconds per frame (the step and the drawing apart),
// draw calls and 3D instances of the last frame.

#include <iosfwd>

namespace platform {
class World;
}

namespace app {

class WindowSession;

class WindowBench {
public:
    // On an opened session; returns the exit code.
    static int Run(WindowSession& session, platform::World& world, int enemies, int bullets, std::ostream& out);
};

}  // namespace app
