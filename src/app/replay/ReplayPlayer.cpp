/*
 * Drives a world from a Recording through one shared position, _cursor. NextStep runs the lines at
 * the cursor and returns the next frame's step without moving past that frame; when the world is
 * stepped, the frame hook calls FeedFrame, which applies the events and moves on. Frames that a
 * console line steps by itself take the same path through FeedFrame.
 */
#include "app/replay/ReplayPlayer.h"

#include <ostream>
#include <utility>

#include "app/console/Console.h"
#include "platform/scene/World.h"

namespace app {

ReplayPlayer::ReplayPlayer(Recording recording, platform::World& world, Console& console, std::ostream& answers)
    : _recording(std::move(recording)), _world(world), _console(console), _answers(answers) {
    platform::Input& input = world.input();
    input.SetFeedLocked(true);
    input.SetFrameHook([this] { FeedFrame(); });
    // A recorded run stopped from outside in the middle of a console line's frames has fewer
    // frames than the line asks for: the replay stops where the recording does.
    console.SetStopCheck([this]() -> std::string {
        if (_diverged) return "the replay leaving its recording";
        if (_cursor >= _recording.entries.size() || _recording.entries[_cursor].kind == Recording::Entry::Kind::Line)
            return "the end of the recorded frames";
        return {};
    });
}

ReplayPlayer::~ReplayPlayer() {
    _world.input().SetFrameHook({});
    _world.input().SetFeedLocked(false);
    _console.SetStopCheck({});
}

void ReplayPlayer::Diverge(std::string why) {
    // The first divergence is kept, as later ones would merely follow from it.
    if (_diverged) return;
    _diverged = true;
    // _frame counts the frames already fed, so after 41 of them the message names frame 42.
    _divergence = "frame " + std::to_string(_frame + 1) + ": " + std::move(why);
}

void ReplayPlayer::FeedFrame() {
    if (_diverged) return;
    if (_cursor >= _recording.entries.size()) return Diverge("the run goes on past the end of the recording");
    const Recording::Entry& e = _recording.entries[_cursor];
    if (e.kind == Recording::Entry::Kind::Line)
        return Diverge("the run steps a frame where the recording runs the line '" + e.line + "'");
    const float step = _world.time().realDt;
    // The comparison is exact: a float step survives the trip through NextStep's double unchanged.
    if (step != e.stepSeconds)
        return Diverge("the run steps " + std::to_string(step) + " s where the recording steps " +
                       std::to_string(e.stepSeconds) + " s");
    for (const platform::Input::Event& event : e.events) _world.input().Apply(event);
    ++_frame;
    // An entry with frames at 3 is taken on three calls, and the cursor moves on the third.
    if (++_framesTaken >= e.frames) {
        ++_cursor;
        _framesTaken = 0;
    }
}

std::optional<double> ReplayPlayer::NextStep() {
    while (!_diverged && _cursor < _recording.entries.size()) {
        const Recording::Entry& e = _recording.entries[_cursor];
        if (e.kind == Recording::Entry::Kind::Frames) return e.stepSeconds;
        const std::string line = e.line;
        // The cursor passes the line before it runs, so frames stepped inside Execute find their
        // own entries under it.
        ++_cursor;
        const std::string answer = _console.Execute(line);
        if (!Console::IsSkipped(line)) _answers << answer << std::endl;
        if (_console.quitRequested()) break;
    }
    return std::nullopt;
}

void ReplayPlayer::PlayToEnd() {
    while (auto step = NextStep()) _world.Step(*step);
}

}  // namespace app
