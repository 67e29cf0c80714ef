// The recording file: what the writer puts down reads back the same, and a damaged file is
// one line saying what was wrong and where.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/replay/RecordingReader.h"
#include "app/replay/RecordingWriter.h"
#include "helpers/TempFolder.h"
#include "platform/io/Input.h"

namespace {

using app::Recording;
using Event = platform::Input::Event;
using Kind = Event::Kind;
using testing::HasSubstr;

// Fields a kind does not use stay zero, so a whole event can be compared with the one read back.
Event Ev(Kind kind, int32_t id = 0, int32_t value = 0, platform::Vec2 a = {}, platform::Vec2 b = {}) {
    Event e;
    e.kind = kind, e.id = id, e.value = value, e.a = a, e.b = b;
    return e;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small recording with one event of every kind, quiet runs of two steps, and lines.
std::string Sample(const std::filesystem::path& file) {
    Recording start;
    // The seed fills all 64 bits, and one setting below is negative, so a value narrowed or
    // stripped of its sign on the way would show.
    start.seed = 0xfedcba9876543210ull, start.dtSeconds = 1.0 / 30.0, start.firstScene = 2;
    start.channel = Recording::Channel::Ios;
    start.settings = {{"Coin", 500}, {"curHero", -1}};
    app::RecordingWriter w(file, start);
    const std::vector<Event> every{
        Ev(Kind::Key, 3, 1), Ev(Kind::PointerPosition, 0, 0, {1.5f, -2}), Ev(Kind::PointerButton, 2, 0),
        Ev(Kind::TouchDown, 7, 0, {10, 20}), Ev(Kind::TouchMove, 7, 0, {11, 21}), Ev(Kind::TouchUp, 7, 0, {12, 22}),
        Ev(Kind::TouchCancel, -4), Ev(Kind::ControllerStick, 0, 0, {-1, 0.25f}), Ev(Kind::ReleaseAll),
        Ev(Kind::ScreenSize, 640, 360), Ev(Kind::SafeInsets, 0, 0, {1, 2}, {3, 4})};
    // These five frames and one line become five entries: a run of two, a run of one because the
    // step changed, the line, the frame with events, and a last quiet run of one.
    w.Frame(1 / 60.0f, {});
    w.Frame(1 / 60.0f, {});
    w.Frame(1 / 30.0f, {});
    w.Line("load 1");
    w.Frame(1 / 60.0f, every);
    w.Frame(1 / 60.0f, {});
    // The bytes are read while the writer is still alive, so everything has to be in the file once
    // Finish returns.
    EXPECT_TRUE(w.Finish(0x1234));
    return ReadAll(file);
}

TEST(RecordingFile, ReadsBackWhatWasWrittenWithQuietFramesAsRuns) {
    testhelpers::TempFolder folder;
    Sample(folder.path() / "r.rec");
    const Recording r = app::RecordingReader::Read(folder.path() / "r.rec");
    EXPECT_EQ(r.seed, 0xfedcba9876543210ull);
    // Compared exactly: a step that came back even slightly rounded would make a replay drift from
    // its recording.
    EXPECT_EQ(r.dtSeconds, 1.0 / 30.0);
    EXPECT_EQ(r.firstScene, 2);
    EXPECT_EQ(r.channel, Recording::Channel::Ios);
    EXPECT_EQ(r.settings, (std::vector<std::pair<std::string, int32_t>>{{"Coin", 500}, {"curHero", -1}}));
    // Frames and entries are both 5 by coincidence: the line is an entry but no frame, and the
    // first entry holds two frames.
    EXPECT_EQ(r.frames, 5u);
    EXPECT_EQ(r.stateHash, 0x1234u);
    // Fatal, since the checks below index into the entries.
    ASSERT_EQ(r.entries.size(), 5u);
    EXPECT_EQ(r.entries[0].frames, 2u) << "two quiet frames of one step are one run";
    EXPECT_EQ(r.entries[1].stepSeconds, 1 / 30.0f);
    EXPECT_EQ(r.entries[2].line, "load 1");
    ASSERT_EQ(r.entries[3].events.size(), 11u);
    EXPECT_EQ(r.entries[3].events[3], Ev(Kind::TouchDown, 7, 0, {10, 20}));
    // The one event in the sample that fills both vectors, so it shows that b is kept as well as
    // a.
    EXPECT_EQ(r.entries[3].events[10], Ev(Kind::SafeInsets, 0, 0, {1, 2}, {3, 4}));
    EXPECT_EQ(r.entries[4].frames, 1u);
}

TEST(RecordingFile, ADamagedFileIsRefusedWithWhatWasWrongAndWhere) {
    testhelpers::TempFolder folder;
    const std::string good = Sample(folder.path() / "r.rec");
    // The sum is 33, the byte named in the message for the huge count. The same layout puts the
    // fixed step at 8 + 4 + 8 = 20, where the header case cuts the file.
    const size_t settingsCount = 8 + 4 + 8 + 8 + 4 + 1;  // after the mark, version, seed, step, scene, channel
    // Overwrites bytes in a copy and keeps the length, so everything after the damage stays at its
    // offset.
    auto with = [&](size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    struct Case {
        const char* what;
        // A std::string and not a C string, because the damaged bytes contain zeros; literals with
        // a zero inside need their length given.
        std::string bytes;
        const char* message;
    };
    // The offsets from the back rely on the file's ending: the end mark is 17 bytes from the back
    // and the frame count starts at 16, so writing 7 there turns a count of 5 into 7. The step
    // case relies on the first 'Q' in the sample being the mark of a quiet run, with the four
    // bytes of its step right after it; all ones in a float is not a number.
    const std::vector<Case> cases{
        {"empty", "", "not a recording of this game (it does not start with ARENAREC) (at byte 0)"},
        {"another file", "PK\3\4 something else", "not a recording of this game"},
        {"unknown version", with(8, std::string("\7\0\0\0", 4)), "version 7 is not one this build plays"},
        {"cut in the header", good.substr(0, 20), "truncated: the file ends inside the fixed step (at byte 20)"},
        {"cut before the end", good.substr(0, good.size() - 5), "truncated: the file ends inside the end"},
        {"no end mark", good.substr(0, good.size() - 17), "the file ends inside the frames (no end mark)"},
        {"a huge count of settings", with(settingsCount, "\xff\xff\xff\xff"),
         "4294967295 settings is more than the file holds (at byte 33)"},
        {"a frame count the end disagrees with", with(good.size() - 16, std::string("\7", 1)),
         "the end counts 7 frames, the file holds 5"},
        {"bytes after the end", good + "x", "1 bytes after the end"},
        {"a step that is not a number", with(good.find('Q') + 1, "\xff\xff\xff\xff"), "a frame's step is not a finite number"},
    };
    for (const Case& c : cases) {
        try {
            // Works on bytes in memory; the name only labels the message.
            app::RecordingReader::Parse(c.bytes, "run.rec");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_THAT(message, testing::StartsWith("recording run.rec: ")) << c.what;
            EXPECT_THAT(message, HasSubstr(c.message)) << c.what;
            // The message must stay on one line, whatever the damage was.
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        }
    }
}

// What the recorder hears of an input, fed back into another, gives the same snapshot each frame.
TEST(InputRecording, HeardFeedsAppliedToALockedInputGiveTheSameFrames) {
    // Both inputs get the same calls, but the second is locked and can change only through Apply.
    platform::Input live, replayed;
    std::vector<Event> heard;
    live.SetFeedListener([&](const Event& e) { heard.push_back(e); });
    replayed.SetFeedLocked(true);
    // The second frame sets D again while it is held, which must not be heard as a change. The
    // third lifts touch 0 and puts it down again within one frame, and the last feeds nothing, so
    // that what lasts only one frame has to end in both.
    const std::vector<std::function<void(platform::Input&)>> frames{
        [](platform::Input& in) { in.SetKey(platform::Input::Key::D, true), in.TouchDown(0, {100, 100}); },
        [](platform::Input& in) { in.SetKey(platform::Input::Key::D, true), in.TouchMove(0, {140, 90}); },
        [](platform::Input& in) { in.TouchUp(0, {150, 90}), in.TouchDown(0, {5, 5}), in.SetControllerStick({0, -0.5f}); },
        [](platform::Input& in) { in.ReleaseAll(), in.SetScreenSize(800, 600); },
        [](platform::Input&) {},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        // Each frame must apply only its own events; leftovers from the frame before would no
        // longer change anything and Apply would refuse them.
        heard.clear();
        frames[f](live);
        frames[f](replayed);  // locked: changes nothing
        // This also guards the lock: had the direct calls above got through, the events would find
        // their change already made and Apply would return false.
        for (const Event& e : heard) EXPECT_TRUE(replayed.Apply(e)) << "frame " << f << ": only changes are heard";
        // Both begin the frame after their feeds, so the queries below compare the same moment.
        live.BeginFrame();
        replayed.BeginFrame();
        EXPECT_EQ(replayed.GetAxis(platform::Input::Axis::Horizontal), live.GetAxis(platform::Input::Axis::Horizontal));
        EXPECT_EQ(replayed.GetAxis(platform::Input::Axis::Vertical), live.GetAxis(platform::Input::Axis::Vertical));
        EXPECT_EQ(replayed.GetKeyDown(platform::Input::Key::D), live.GetKeyDown(platform::Input::Key::D));
        EXPECT_EQ(replayed.screenSize(), live.screenSize());
        // Fatal, because the loop below reads the replayed touches by the live count.
        ASSERT_EQ(replayed.touchCount(), live.touchCount()) << "frame " << f;
        for (int t = 0; t < live.touchCount(); ++t) {
            EXPECT_EQ(replayed.GetTouch(t).position, live.GetTouch(t).position) << "frame " << f;
            EXPECT_EQ(replayed.GetTouch(t).phase, live.GetTouch(t).phase) << "frame " << f;
        }
    }
}

}  // namespace
