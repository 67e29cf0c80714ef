#pragma once
// Plays a recording back (--replay) on a world set up from its start (App applies the seed,
// settings, step, scene and channel before the first scene loads). While it plays, the input's
// feed calls are locked: each frame gets exactly the recorded events, fed at the start of its
// input phase, and the recorded console lines run between the frames where they ran. The
// window's and the console's own feeding changes nothing.
//
// A run that asks for a frame where the recording has a line, a frame of another step, or more
// frames than were recorded has left the recording: diverged() says where, and the console's
// long runs stop at once.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/replay/Recording.h"

namespace platform {
class World;
}

namespace app {

class Console;

class ReplayPlayer {
public:
    ReplayPlayer(Recording recording, platform::World& world, Console& console, std::ostream& answers);
    ~ReplayPlayer();  // unlocks the input
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Runs the console lines due before the next frame (their answers go to `answers`), then
    // gives the step of that frame for the caller to step the world with; nullopt when the
    // recording is over, a line asked to quit, or the run diverged. The headless loop and the
    // window call it once a frame.
    std::optional<double> NextStep();
    // Steps the world through the whole recording (the headless replay).
    void PlayToEnd();

    bool finished() const { return _cursor >= _recording.entries.size() && !_diverged; }
    const std::string& diverged() const { return _divergence; }
    const Recording& recording() const { return _recording; }

private:
    void FeedFrame();
    void Diverge(std::string why);

    Recording _recording;
    platform::World& _world;
    Console& _console;
    std::ostream& _answers;
    size_t _cursor = 0;           // the next entry
    uint32_t _framesTaken = 0;    // of the entry under the cursor, when it is a run of frames
    uint64_t _frame = 0;          // frames fed so far
    bool _diverged = false;
    std::string _divergence;
};

}  // namespace app
