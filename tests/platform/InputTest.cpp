/*
 * Checks that Input keeps what the window reports apart from what the game reads. Reports of keys,
 * buttons, pointer, stick and touches pile up between frames, and BeginFrame turns them into the
 * snapshot that the getters answer from until the next call. So the tests report, call BeginFrame,
 * then read. Presses and lifts that fall between two snapshots must still be seen, and touches
 * pass through their phases one frame at a time. ReleaseAll is a report like the others and shows
 * only after the next BeginFrame.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/io/Input.h"

using platform::Input;
using platform::Vec2;
using Key = Input::Key;
using Phase = Input::TouchPhase;

TEST(Input, KeyDownAndUpHoldForTheOneFrameTheKeyChangedIn) {
    Input in;
    in.SetKey(Key::Space, true);
    EXPECT_FALSE(in.GetKey(Key::Space)) << "nothing shows before the snapshot";

    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_FALSE(in.GetKeyUp(Key::Space));

    in.SetKey(Key::Space, true);  // a repeat report of a held key is not a new press
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(Key::Space));
    EXPECT_FALSE(in.GetKeyDown(Key::Space));

    in.SetKey(Key::Space, false);
    EXPECT_TRUE(in.GetKey(Key::Space)) << "the frame's snapshot does not change until the next one";
    in.BeginFrame();
    EXPECT_FALSE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetKeyUp(Key::Space));

    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyUp(Key::Space));
}

TEST(Input, ATapBetweenTwoFramesStillShowsAsDownAndUp) {
    Input in;
    // The key ends where it began, so comparing the held state of two snapshots would miss the
    // tap. The press and the release have to be remembered on their own, and the next BeginFrame
    // has to forget them.
    in.SetKey(Key::Escape, true);
    in.SetKey(Key::Escape, false);
    in.SetPointerButton(0, true);
    in.SetPointerButton(0, false);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::Escape));
    EXPECT_TRUE(in.GetPointerButtonDown(0));
    EXPECT_TRUE(in.GetPointerButtonUp(0));
    EXPECT_FALSE(in.GetPointerButton(0));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));
    EXPECT_FALSE(in.GetPointerButtonUp(0));
}

TEST(Input, KeysAreNamedByAFixedLowerCaseSet) {
    for (std::string name : {"a", "z", "0", "9", "left", "space", "escape", "enter", "backquote", "f12"}) {
        auto key = Input::FindKey(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(Input::KeyName(*key), name);
    }
    // The lookup is case-sensitive, and the function keys stop short of f13.
    EXPECT_FALSE(Input::FindKey("Left"));
    EXPECT_FALSE(Input::FindKey("f13"));

    Input in;
    EXPECT_TRUE(in.SetKey("left", true));
    // The overload that takes a name returns whether the name is known. An unknown one changes
    // nothing, and reading it below gives false.
    EXPECT_FALSE(in.SetKey("hyperspace", true));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown("left"));
    EXPECT_TRUE(in.GetKey(Key::Left));
    EXPECT_FALSE(in.GetKey("hyperspace"));
}

TEST(Input, AxesComeFromArrowsWasdAndTheStickTheLargerMagnitudeWinning) {
    struct Case {
        std::vector<std::string> keys;
        Vec2 stick;
        Vec2 expected;  // Horizontal, Vertical
    };
    // Keys on one axis add up first, so left with d is -1 + 1 = 0. Then the larger magnitude of
    // keys and stick wins, sign and all: right against a stick of -0.3 gives 1. Each axis is
    // judged alone, so up with a stick of (0.7, 0.2) gives (0.7, 1). A stick beyond the range, as
    // (2, -3), is cut to (1, -1).
    const Case cases[] = {
        {{}, {}, {0, 0}},
        {{"right"}, {}, {1, 0}},
        {{"a"}, {}, {-1, 0}},
        {{"left", "right"}, {}, {0, 0}},
        {{"left", "d"}, {}, {0, 0}},
        {{"w"}, {}, {0, 1}},
        {{"down", "right"}, {}, {1, -1}},
        {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},
        {{"right"}, {-0.3f, 0}, {1, 0}},
        {{"left"}, {0.8f, 0}, {-1, 0}},
        {{"up"}, {0.7f, 0.2f}, {0.7f, 1}},
        {{"s"}, {0, 0.4f}, {0, -1}},
        {{}, {2, -3}, {1, -1}},
    };
    for (const Case& c : cases) {
        // A fresh Input for each case; keys held in the case before would otherwise count in this
        // one.
        Input in;
        for (auto& k : c.keys) ASSERT_TRUE(in.SetKey(k, true)) << k;
        in.SetControllerStick(c.stick);
        in.BeginFrame();
        std::string what = "keys " + std::to_string(c.keys.size()) + (c.keys.empty() ? "" : " first " + c.keys[0]) +
                           " stick " + std::to_string(c.stick.x) + "," + std::to_string(c.stick.y);
        EXPECT_FLOAT_EQ(in.GetAxis(Input::Axis::Horizontal), c.expected.x) << what;
        EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), c.expected.y) << what;
    }
    Input in;
    in.SetKey(Key::Right, true);
    in.BeginFrame();
    // An unknown axis name reads 0 even while a key that drives a real axis is held.
    EXPECT_EQ(in.GetAxis("Sideways"), 0.0f);
}

TEST(Input, PointerPositionAndDeltaAreTakenAtTheSnapshot) {
    Input in;
    in.SetPointerPosition({100, 50});
    in.BeginFrame();
    in.SetPointerPosition({130, 40});
    EXPECT_EQ(in.pointerPosition(), (Vec2{100, 50}));
    in.BeginFrame();
    EXPECT_EQ(in.pointerPosition(), (Vec2{130, 40}));
    // The delta runs from snapshot to snapshot: (130, 40) less (100, 50). With no further report,
    // the next frame's delta falls back to zero.
    EXPECT_EQ(in.pointerDelta(), (Vec2{30, -10}));
    in.SetPointerButton(7, true);  // no such button
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerButtonDown(7));
    EXPECT_EQ(in.pointerDelta(), (Vec2{0, 0}));
}

namespace {
// One touch as a frame reports it, without its delta. The defaulted comparison lets whole lists be
// matched, so the order of the touches is checked too.
struct Seen {
    int id;
    Phase phase;
    Vec2 position;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> Touches(const Input& in) {
    std::vector<Seen> out;
    for (int i = 0; i < in.touchCount(); ++i) out.push_back({in.GetTouch(i).id, in.GetTouch(i).phase, in.GetTouch(i).position});
    return out;
}
}  // namespace

TEST(Input, TouchesGoThroughBeganMovedStationaryAndEndedOncePerFrame) {
    Input in;
    in.TouchDown(4, {10, 10});
    in.TouchMove(4, {12, 10});  // moved before the first snapshot: Began is where it went down
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{4, Phase::Began, {10, 10}}}));

    // No new report came in, yet the touch moves now: the step to (12, 10) was held back while
    // Began showed (10, 10).
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{4, Phase::Moved, {12, 10}}}));
    EXPECT_EQ(in.GetTouch(0).delta, (Vec2{2, 0}));

    in.TouchDown(7, {50, 60});
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{4, Phase::Stationary, {12, 10}}, {7, Phase::Began, {50, 60}}}));

    // The lift carries its own position, so Ended shows (20, 10) although no move to that point
    // was reported.
    in.TouchUp(4, {20, 10});
    in.TouchMove(4, {99, 99});  // after the lift: ignored
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{4, Phase::Ended, {20, 10}}, {7, Phase::Stationary, {50, 60}}}));

    // An ended touch leaves the list after its one frame and the others shift down: finger 7 goes
    // from index 1 to index 0. A finger is followed by its id, not by its index.
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{7, Phase::Stationary, {50, 60}}}));
}

TEST(Input, AFingerDownAndUpBetweenFramesBeginsInOneFrameAndEndsInTheNext) {
    Input in;
    in.TouchDown(1, {5, 5});
    // A touch has one phase per frame, so the lift must wait for a second snapshot.
    in.TouchUp(1, {6, 5});
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{1, Phase::Began, {5, 5}}}));
    in.BeginFrame();
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{1, Phase::Ended, {6, 5}}}));
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    // An id lifted and put down again between frames: the old finger ends before the new begins.
    in.TouchDown(2, {1, 1});
    in.BeginFrame();
    in.TouchUp(2, {1, 1});
    in.TouchDown(2, {300, 300});
    in.BeginFrame();
    // The same id stands twice in one frame here, once for each finger, so an id alone does not
    // single out an entry.
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{2, Phase::Ended, {1, 1}}, {2, Phase::Began, {300, 300}}}));
}

TEST(Input, ReleaseAllLiftsKeysAndButtonsAndCancelsTouches) {
    Input in;
    in.SetKey(Key::W, true);
    in.SetPointerButton(1, true);
    in.TouchDown(3, {40, 40});
    in.SetControllerStick({0, 1});
    in.BeginFrame();
    ASSERT_EQ(in.GetAxis("Vertical"), 1.0f);

    in.ReleaseAll();
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(Key::W));
    EXPECT_FALSE(in.GetKey(Key::W));
    EXPECT_TRUE(in.GetPointerButtonUp(1));
    // The phase is Canceled, not Ended, so a reader can tell a dropped touch from a lifted finger.
    // It stays at its last position.
    EXPECT_EQ(Touches(in), (std::vector<Seen>{{3, Phase::Canceled, {40, 40}}}));
    EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
}

TEST(Input, TouchesBeyondTheLimitAreIgnored) {
    Input in;
    // Three more fingers than fit: the first ones keep their slots and the last three are dropped.
    for (int id = 0; id < Input::kMaxTouches + 3; ++id) in.TouchDown(id, {float(id), 0});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), Input::kMaxTouches);
    EXPECT_EQ(in.GetTouch(Input::kMaxTouches - 1).id, Input::kMaxTouches - 1);
    // Finger 0 still holds its slot until a snapshot has shown it as Ended, so finger 50 is
    // refused. After that BeginFrame the slot is free, finger 51 gets in as the last entry, and
    // the count is back at the limit.
    in.TouchUp(0, {0, 0});
    in.TouchDown(50, {1, 1});  // a slot frees only once the end has been reported
    in.BeginFrame();
    in.TouchDown(51, {2, 2});
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), Input::kMaxTouches);
    EXPECT_EQ(in.GetTouch(in.touchCount() - 1).id, 51);
}
