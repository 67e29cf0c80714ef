/*
 * Bridges a live run to a RecordingWriter through three callbacks: input events gather in
 * _pending, the frame hook writes them out with that frame's step, and console lines go straight
 * through.
 */
#include "app/replay/Recorder.h"

#include <utility>

#include "app/console/Console.h"
#include "platform/scene/World.h"

namespace app {

Recorder::Recorder(const std::filesystem::path& file, platform::World& world, Console& console, Recording start)
    : _world(world), _console(console), _writer(file, start) {
    platform::Input& input = world.input();
    input.SetFeedListener([this](const platform::Input::Event& e) { _pending.push_back(e); });
    // The world has set this frame's clock before its input phase asks for the snapshot.
    input.SetFrameHook([this] {
        _writer.Frame(_world.time().realDt, _pending);
        _pending.clear();
    });
    console.SetLineObserver([this](std::string_view line) { _writer.Line(line); });
}

Recorder::~Recorder() { Detach(); }

void Recorder::Detach() {
    // Finish detaches and the destructor does so again, so the second call must not clear hooks
    // that someone else has set since.
    if (!_attached) return;
    _attached = false;
    _world.input().SetFeedListener({});
    _world.input().SetFrameHook({});
    _console.SetLineObserver({});
}

bool Recorder::Finish(uint64_t stateHash) {
    Detach();
    return _writer.Finish(stateHash);
}

}  // namespace app
