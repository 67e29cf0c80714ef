/*
 * Loads a recording file into memory and decodes it into a Recording, throwing at the first value
 * that breaks a rule. Read does the file work and hands the bytes to Parse, which goes through
 * them once, front to back: mark, version, start values, settings, tagged records, end. The fields
 * come through one Bytes cursor, so the order of the calls is the file format and must match
 * RecordingWriter. The result copies its strings, so it holds nothing that points into the buffer.
 */
#include "app/replay/RecordingReader.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/scene/Time.h"

namespace app {

namespace {

using Event = platform::Input::Event;

// A forward cursor over the file's bytes. It holds views, so the buffer and the name must outlive
// it. Reads check the length left before touching the data, and _at never passes the end, which
// keeps the subtraction in left() from wrapping.
class Bytes {
public:
    Bytes(std::string_view bytes, std::string_view name) : _bytes(bytes), _name(name) {}

    // Because this never returns, callers can go on after a check as if the value were good.
    [[noreturn]] void Fail(const std::string& what, size_t at) const {
        throw std::runtime_error("recording " + std::string(_name) + ": " + what + " (at byte " + std::to_string(at) + ")");
    }
    size_t at() const { return _at; }
    size_t left() const { return _bytes.size() - _at; }

    template <class T>
    T Get(const char* what) {
        // Assembles the value lowest byte first, whatever the host's byte order: 01 02 00 00 read
        // as uint32_t gives 1 + 2 * 256 = 513. The bits gather in an unsigned type and are cast to
        // T at the end, so ff ff ff ff read as int32_t gives -1.
        if (left() < sizeof(T)) Fail("truncated: the file ends inside " + std::string(what), _at);
        std::make_unsigned_t<T> bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i);
        _at += sizeof(T);
        return static_cast<T>(bits);
    }
    float Float(const char* what) {
        // Get moves the cursor, so the start is kept for the message to point at the bad value and
        // not past it.
        const size_t start = _at;
        const float v = std::bit_cast<float>(Get<uint32_t>(what));
        if (!std::isfinite(v)) Fail(std::string(what) + " is not a finite number", start);
        return v;
    }
    platform::Vec2 Vec(const char* what) {
        // x is read in a statement of its own, so that it takes the first four bytes and y the
        // next four.
        const float x = Float(what);
        return {x, Float(what)};
    }
    // Returns a view into the buffer, not a copy; callers that keep the text store it in a
    // std::string.
    std::string_view Text(size_t bytes, const char* what) {
        if (left() < bytes) Fail("truncated: " + std::string(what) + " of " + std::to_string(bytes) + " bytes runs past the end", _at);
        std::string_view s = _bytes.substr(_at, bytes);
        _at += bytes;
        return s;
    }

private:
    std::string_view _bytes;
    std::string_view _name;
    size_t _at = 0;
};

// Reads one event: a kind byte, then the fields that kind carries. Fields a kind does not carry
// keep the defaults of Event. The cases must mirror PutEvent in the writer, since a difference of
// one byte would shift everything after it.
Event ReadEvent(Bytes& in) {
    const size_t start = in.at();
    const uint8_t kind = in.Get<uint8_t>("an event");
    // Checked before the cast, so the switch sees only real kinds; Count itself is refused too.
    if (kind >= static_cast<uint8_t>(Event::Kind::Count)) in.Fail("unknown event kind " + std::to_string(kind), start);
    Event e;
    e.kind = static_cast<Event::Kind>(kind);
    switch (e.kind) {
        case Event::Kind::Key:
        case Event::Kind::PointerButton: {
            e.id = in.Get<uint8_t>("a key or button event");
            const size_t at = in.at();
            const uint8_t down = in.Get<uint8_t>("a key or button event");
            if (down > 1) in.Fail("a key or button is neither down (1) nor up (0)", at);
            e.value = down;
            // The id came from one byte, so it cannot be negative and the upper bound is enough.
            const bool known = e.kind == Event::Kind::Key ? e.id < static_cast<int>(platform::Input::Key::Count)
                                                          : e.id < platform::Input::kPointerButtons;
            if (!known) in.Fail("unknown " + std::string(e.kind == Event::Kind::Key ? "key " : "button ") + std::to_string(e.id), start);
            break;
        }
        case Event::Kind::PointerPosition:
        case Event::Kind::ControllerStick: e.a = in.Vec("a position"); break;
        case Event::Kind::TouchDown:
        case Event::Kind::TouchMove:
        case Event::Kind::TouchUp:
            e.id = in.Get<int32_t>("a touch event");
            e.a = in.Vec("a touch event");
            break;
        case Event::Kind::TouchCancel: e.id = in.Get<int32_t>("a touch event"); break;
        case Event::Kind::ScreenSize:
            e.id = in.Get<int32_t>("a screen size");
            e.value = in.Get<int32_t>("a screen size");
            if (e.id < 1 || e.value < 1) in.Fail("a screen size below one pixel", start);
            break;
        case Event::Kind::SafeInsets:
            e.a = in.Vec("safe insets");
            e.b = in.Vec("safe insets");
            break;
        // ReleaseAll is its kind byte and nothing more, which makes one byte the shortest event.
        case Event::Kind::ReleaseAll:
        case Event::Kind::Count: break;
    }
    return e;
}

float ReadStep(Bytes& in) {
    const size_t at = in.at();
    const float step = in.Float("a frame's step");
    // Zero is accepted for a frame, unlike the run's fixed step, which must be above zero.
    if (step < 0 || step > platform::Time::kMaxStep)
        in.Fail("a frame's step of " + std::to_string(step) + " s is outside 0 to 1/3 s", at);
    return step;
}

}  // namespace

Recording RecordingReader::Read(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // errno is taken straight after the failed open, before another call can change it.
        std::error_code why(errno, std::generic_category());
        throw std::runtime_error("recording " + name + ": cannot be read: " + why.message());
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // Refuses an oversized file before it is loaded, at 2^30 bytes. When the size cannot be found,
    // ec is set and the check is passed over, leaving the read itself to succeed or fail.
    if (!ec && size > Recording::kMaxFileBytes)
        throw std::runtime_error("recording " + name + ": " + std::to_string(size) + " bytes is larger than a recording can be (" +
                                 std::to_string(Recording::kMaxFileBytes) + ")");
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("recording " + name + ": cannot be read: the read failed");
    return Parse(bytes, name);
}

Recording RecordingReader::Parse(std::string_view bytes, std::string_view name) {
    Bytes in(bytes, name);
    Recording r;
    // The size is compared first so that memcmp cannot read past a short input.
    if (bytes.size() < sizeof Recording::kMagic || std::memcmp(bytes.data(), Recording::kMagic, sizeof Recording::kMagic) != 0)
        in.Fail("not a recording of this game (it does not start with ARENAREC)", 0);
    in.Text(sizeof Recording::kMagic, "the mark");
    const uint32_t version = in.Get<uint32_t>("the version");
    // Nothing after the version can be relied on to have this layout if it differs, so it is
    // checked before any other field is read.
    if (version != Recording::kVersion)
        in.Fail("version " + std::to_string(version) + " is not one this build plays (it plays version " +
                    std::to_string(Recording::kVersion) + ")",
                sizeof Recording::kMagic);
    r.seed = in.Get<uint64_t>("the seed");
    {
        const size_t at = in.at();
        r.dtSeconds = std::bit_cast<double>(in.Get<uint64_t>("the fixed step"));
        // Both bounds matter: a step equal to kMaxStep passes, zero does not.
        if (!std::isfinite(r.dtSeconds) || r.dtSeconds <= 0 || r.dtSeconds > platform::Time::kMaxStep)
            in.Fail("the fixed step is outside 0 to 1/3 s", at);
    }
    {
        const size_t at = in.at();
        r.firstScene = in.Get<int32_t>("the first scene");
        // -1 is valid and means that no scene was given.
        if (r.firstScene < -1) in.Fail("the first scene is " + std::to_string(r.firstScene), at);
        const size_t channelAt = in.at();
        const uint8_t channel = in.Get<uint8_t>("the channel");
        // Keeps the cast below within the two enumerators of Channel.
        if (channel > 1) in.Fail("unknown channel " + std::to_string(channel), channelAt);
        r.channel = static_cast<Recording::Channel>(channel);
    }
    {
        const size_t at = in.at();
        const uint32_t count = in.Get<uint32_t>("the count of settings");
        // Each setting takes at least six bytes, which bounds a count before anything is kept.
        if (count > Recording::kMaxSettings || count > in.left() / 6)
            in.Fail(std::to_string(count) + " settings is more than the file holds", at);
        r.settings.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t keyBytes = in.Get<uint16_t>("a setting");
            std::string key(in.Text(keyBytes, "a setting's key"));
            const int32_t value = in.Get<int32_t>("a setting's value");
            r.settings.emplace_back(std::move(key), value);
        }
    }
    // One record a turn, led by a tag byte. The 'E' tag is the only normal way out; running out of
    // bytes first fails in Get, so a file cut off between two records is refused as well.
    for (;;) {
        const size_t at = in.at();
        const uint8_t tag = in.Get<uint8_t>("the frames (no end mark)");
        if (tag == 'E') break;
        Recording::Entry e;
        switch (tag) {
            case 'Q': {
                e.stepSeconds = ReadStep(in);
                const size_t countAt = in.at();
                e.frames = in.Get<uint32_t>("a run of frames");
                // An empty run would leave the player with an entry that holds no frame to take.
                if (e.frames == 0) in.Fail("a run of no frames", countAt);
                break;
            }
            case 'F': {
                e.stepSeconds = ReadStep(in);
                const size_t countAt = in.at();
                const uint32_t count = in.Get<uint32_t>("a frame's events");
                // An event takes at least one byte, so a count above the bytes left cannot be
                // true, and this bounds the reserve below. Zero is refused because a frame without
                // events is stored as a 'Q' run.
                if (count == 0 || count > in.left())
                    in.Fail(std::to_string(count) + " events is more than the file holds", countAt);
                e.events.reserve(count);
                for (uint32_t i = 0; i < count; ++i) e.events.push_back(ReadEvent(in));
                break;
            }
            case 'L': {
                e.kind = Recording::Entry::Kind::Line;
                const size_t countAt = in.at();
                const uint32_t bytes = in.Get<uint32_t>("a console line");
                if (bytes > Recording::kMaxLineBytes) in.Fail("a console line of " + std::to_string(bytes) + " bytes", countAt);
                e.line = in.Text(bytes, "a console line");
                // Entry starts with frames at 1, so a line has to clear it or it would count
                // towards the total below.
                e.frames = 0;
                break;
            }
            default: in.Fail("unknown record '" + std::string(1, static_cast<char>(tag)) + "'", at);
        }
        // The sum is 64-bit and checked on each turn, so a run of up to 2^32 - 1 frames cannot
        // wrap it. Runs of 3 and 2 with an 'F' frame and a line between them make 3 + 1 + 0 + 2 =
        // 6.
        r.frames += e.frames;
        if (r.frames > Recording::kMaxFrames)
            in.Fail("more than " + std::to_string(Recording::kMaxFrames) + " frames", at);
        r.entries.push_back(std::move(e));
    }
    const size_t endAt = in.at();
    const uint64_t frames = in.Get<uint64_t>("the end");
    r.stateHash = in.Get<uint64_t>("the end");
    // The recorder counted its frames separately, so a mismatch shows that records were lost or
    // altered.
    if (frames != r.frames)
        in.Fail("the end counts " + std::to_string(frames) + " frames, the file holds " + std::to_string(r.frames), endAt);
    // The end has to be the last thing in the file; extra bytes are refused, not ignored.
    if (in.left() != 0) in.Fail(std::to_string(in.left()) + " bytes after the end", in.at());
    return r;
}

}  // namespace app
