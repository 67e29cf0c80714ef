#pragma once
// Writes a recording as the run goes: the start on construction, then each frame and console
// line, then the end. Quiet frames of the same step are kept as one run and written when
// something else comes. A file without its end is refused by the reader, so a run that never
// finished cannot be mistaken for one that did.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "app/replay/Recording.h"

namespace app {

class RecordingWriter {
public:
    // `start` gives the fields up to the settings; its entries are ignored. Throws
    // std::runtime_error with one line naming the file when it cannot be created.
    RecordingWriter(const std::filesystem::path& file, const Recording& start);

    void Frame(float stepSeconds, std::span<const platform::Input::Event> events);
    void Line(std::string_view line);
    // Writes the end and closes the file. False, with error() naming the file, when any write failed.
    bool Finish(uint64_t stateHash);

    uint64_t frames() const { return _frames; }
    const std::string& error() const { return _error; }

private:
    void FlushQuiet();

    std::filesystem::path _file;
    std::ofstream _out;
    float _quietStep = 0;
    uint32_t _quietFrames = 0;
    uint64_t _frames = 0;
    bool _finished = false;
    std::string _error;
};

}  // namespace app
