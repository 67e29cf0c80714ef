#pragma once
// A recorded run held in memory: what it started from and, in order, its frames and the
// console lines run between them. RecordingReader fills it from a file; the format is in
// FORMAT.md beside this file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/io/Input.h"

namespace app {

struct Recording {
    static constexpr char kMagic[8] = {'A', 'R', 'E', 'N', 'A', 'R', 'E', 'C'};
    static constexpr uint32_t kVersion = 1;
    // Above these a file is refused rather than run: a count this large is damage, not play
    // (the frames are about twelve days at 60 a second).
    static constexpr uint64_t kMaxFrames = uint64_t{1} << 26;
    static constexpr uint32_t kMaxSettings = 100000;
    static constexpr uint32_t kMaxLineBytes = uint32_t{1} << 20;
    static constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

    enum class Channel : uint8_t { Offline = 0, Ios = 1 };

    // What the run started from.
    uint64_t seed = 0;
    double dtSeconds = 1.0 / 60.0;  // the console's fixed step
    int32_t firstScene = -1;        // --scene, or -1 when it was not given
    Channel channel = Channel::Offline;
    std::vector<std::pair<std::string, int32_t>> settings;  // every stored key, in key order

    // One frame (`frames` of them when it is a quiet run), or one console line.
    struct Entry {
        enum class Kind : uint8_t { Frames, Line };
        Kind kind = Kind::Frames;
        float stepSeconds = 0;  // the real step each frame was given
        uint32_t frames = 1;    // more than one only for frames with no events
        std::vector<platform::Input::Event> events;  // fed before the frame, in feed order
        std::string line;
    };
    std::vector<Entry> entries;

    // From the end of the file.
    uint64_t frames = 0;     // frames in all, as counted by the recorder
    uint64_t stateHash = 0;  // the state's hash at the end of the recorded run
};

}  // namespace app
