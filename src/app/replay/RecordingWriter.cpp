/*
 * Turns a run into bytes: a header, then records tagged 'Q' (frames without events), 'F' (a frame
 * with events) or 'L' (a console line), and last an 'E' record with the frame total and the state
 * hash. Frame and Line share one pending quiet run, which FlushQuiet must write before any other
 * record so that the file keeps the order of the run. The layout must match RecordingReader::Parse
 * field by field. Write errors are not looked at until Finish, because a failed stream stays
 * failed.
 */
#include "app/replay/RecordingWriter.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace app {

namespace {

using Event = platform::Input::Event;

// Little-endian whatever the machine, so that a recording travels between builds' hosts.
template <class T>
void Put(std::ofstream& out, T value) {
    using U = std::make_unsigned_t<T>;
    // Shifting is done on the unsigned form, so a negative value gives its two's complement bytes:
    // a first scene of -1 becomes ff ff ff ff.
    U bits = static_cast<U>(value);
    char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    out.write(bytes, sizeof bytes);
}

void PutFloat(std::ofstream& out, float v) { Put(out, std::bit_cast<uint32_t>(v)); }
void PutDouble(std::ofstream& out, double v) { Put(out, std::bit_cast<uint64_t>(v)); }
void PutVec(std::ofstream& out, platform::Vec2 v) { PutFloat(out, v.x), PutFloat(out, v.y); }

void PutEvent(std::ofstream& out, const Event& e) {
    Put(out, static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case Event::Kind::Key:
        case Event::Kind::PointerButton:
            Put(out, static_cast<uint8_t>(e.id));
            // Any non-zero value is stored as 1, since the reader refuses a byte above 1 here.
            Put(out, static_cast<uint8_t>(e.value != 0));
            break;
        case Event::Kind::PointerPosition:
        case Event::Kind::ControllerStick: PutVec(out, e.a); break;
        case Event::Kind::TouchDown:
        case Event::Kind::TouchMove:
        case Event::Kind::TouchUp:
            Put(out, e.id);
            PutVec(out, e.a);
            break;
        case Event::Kind::TouchCancel: Put(out, e.id); break;
        case Event::Kind::ScreenSize:
            Put(out, e.id);
            Put(out, e.value);
            break;
        case Event::Kind::SafeInsets:
            PutVec(out, e.a);
            PutVec(out, e.b);
            break;
        case Event::Kind::ReleaseAll:
        case Event::Kind::Count: break;
    }
}

}  // namespace

RecordingWriter::RecordingWriter(const std::filesystem::path& file, const Recording& start) : _file(file) {
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out) {
        std::error_code why(errno, std::generic_category());
        throw std::runtime_error("cannot write recording " + file.string() + ": " + why.message());
    }
    _out.write(Recording::kMagic, sizeof Recording::kMagic);
    Put(_out, Recording::kVersion);
    Put(_out, start.seed);
    PutDouble(_out, start.dtSeconds);
    Put(_out, start.firstScene);
    Put(_out, static_cast<uint8_t>(start.channel));
    Put(_out, static_cast<uint32_t>(start.settings.size()));
    for (const auto& [key, value] : start.settings) {
        Put(_out, static_cast<uint16_t>(key.size()));
        _out.write(key.data(), static_cast<std::streamsize>(key.size()));
        Put(_out, value);
    }
}

void RecordingWriter::FlushQuiet() {
    // With nothing pending no record is written, which lets callers flush freely and keeps out a
    // run of zero frames, which the reader refuses.
    if (_quietFrames == 0) return;
    Put(_out, static_cast<uint8_t>('Q'));
    PutFloat(_out, _quietStep);
    Put(_out, _quietFrames);
    _quietFrames = 0;
}

void RecordingWriter::Frame(float stepSeconds, std::span<const Event> events) {
    ++_frames;
    if (events.empty()) {
        // Steps are compared by their bits, so a run joins only frames whose stored step would be
        // identical. Three quiet frames of one step and then one of another give a 'Q' record with
        // count 3 and start a new run at 1. A full 32-bit count also ends the run.
        const bool sameStep = std::bit_cast<uint32_t>(stepSeconds) == std::bit_cast<uint32_t>(_quietStep);
        if (_quietFrames > 0 && (!sameStep || _quietFrames == std::numeric_limits<uint32_t>::max())) FlushQuiet();
        _quietStep = stepSeconds;
        ++_quietFrames;
        return;
    }
    // From here on there is at least one event, as the reader requires of an 'F' record.
    FlushQuiet();
    Put(_out, static_cast<uint8_t>('F'));
    PutFloat(_out, stepSeconds);
    Put(_out, static_cast<uint32_t>(events.size()));
    for (const Event& e : events) PutEvent(_out, e);
}

void RecordingWriter::Line(std::string_view line) {
    FlushQuiet();
    Put(_out, static_cast<uint8_t>('L'));
    Put(_out, static_cast<uint32_t>(line.size()));
    _out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

bool RecordingWriter::Finish(uint64_t stateHash) {
    // A second call writes nothing and gives the first call's result again.
    if (_finished) return _error.empty();
    _finished = true;
    FlushQuiet();
    Put(_out, static_cast<uint8_t>('E'));
    Put(_out, _frames);
    Put(_out, stateHash);
    // Closing pushes out what is still buffered, so the check comes after it and covers this last
    // write as well as the earlier ones.
    _out.close();
    if (_out.fail()) _error = "cannot write recording " + _file.string() + ": the write failed";
    return _error.empty();
}

}  // namespace app
