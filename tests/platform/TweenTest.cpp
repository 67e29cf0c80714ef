/*
 * Checks easing curves and the tweens that a world advances as it is stepped. Starting a tween
 * returns a handle, through which it is configured, paused, killed or queried, and the tween then
 * writes to its target or calls back frame by frame. The tests count frames of a fixed length, so
 * they can tell the exact frame in which a tween ends. Values midway are compared with a
 * tolerance, while resting values are mostly compared exactly. Later tests cover clocks, destroyed
 * targets, stale handles and callbacks that change the set of tweens while it advances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/media/Camera.h"
#include "platform/scene/World.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenSystem.h"

using platform::Camera;
using platform::Ease;
using platform::Easing;
using platform::LoopType;
using platform::Quat;
using platform::SceneObject;
using platform::Tween;
using platform::Vec3;
using platform::World;

namespace {

// Durations in the tests are whole numbers of these steps: 0.5 s is 30 frames and 0.7 s is 42.
constexpr double kStep = 1.0 / 60.0;

// Steps the whole world rather than the tweens alone, so work done at the end of a frame, such as
// destroying objects, happens too.
void Frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(kStep);
}

// Angle between two rotations, in degrees.
float Degrees(Quat a, Quat b) { return platform::Angle(a, b); }

// The world must be declared first: members are initialised in order of declaration, and the box
// and the tween system are both obtained from it.
struct Fixture {
    World world;
    SceneObject& box = world.CreateObject("Box");
    platform::TweenSystem& tweens = world.tweens();
};

}  // namespace

// --- Easing -------------------------------------------------------------------------------------

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Counts through the enum by value, so it relies on the curves being numbered without gaps and
    // on OutBounce being the last. A curve added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << "ease " << i;
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << "ease " << i;
        // Input outside 0 to 1 is held at the nearer end and not extrapolated.
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f) << "ease " << i;
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f) << "ease " << i;
        // Continuous at both ends: no jump onto the exact values.
        EXPECT_NEAR(Easing::Evaluate(e, 1e-4f), 0.0f, 5e-3f) << "ease " << i;
        // The bound leaves room for steep curves: a change of 5e-3 over 1e-4 of input allows a
        // slope of about 50.
        EXPECT_NEAR(Easing::Evaluate(e, 1 - 1e-4f), 1.0f, 5e-3f) << "ease " << i;
    }
}

TEST(Easing, CurvesHaveTheirShape) {
    struct Case { Ease ease; float t; float expected; };
    // The expected values follow from the formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75.
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 it mirrors that to 0.875.
    for (Case c : {Case{Ease::Linear, 0.25f, 0.25f}, Case{Ease::InQuad, 0.5f, 0.25f},
                   Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::InOutQuad, 0.25f, 0.125f},
                   Case{Ease::InOutQuad, 0.75f, 0.875f}, Case{Ease::OutCubic, 0.5f, 0.875f},
                   Case{Ease::InCubic, 0.5f, 0.125f}, Case{Ease::InOutSine, 0.5f, 0.5f}})
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f) << "ease " << int(c.ease) << " t " << c.t;

    // Back overshoots past the end before settling; the quadratic and cubic curves never do.
    float peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    // No value may be lower than the one before it. As the curves end at exactly 1, rising all the
    // way also means that none of the samples lies above 1.
    for (Ease e : {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::InOutCubic}) {
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = Easing::Evaluate(e, i / 100.0f);
            EXPECT_GE(v, last) << "ease " << int(e) << " at " << i;
            last = v;
        }
    }
}

// --- Moving, rotating, scaling ------------------------------------------------------------------

TEST(Tween, MoveFollowsItsEaseAndLandsExactlyOnTheTarget) {
    // With setEase false the ease field is not applied and the tween keeps its default.
    struct Case { bool setEase; Ease ease; float expectedHalfway; };
    // No ease set means ease-out quadratic.
    for (Case c : {Case{false, Ease::Linear, 7.5f}, Case{true, Ease::Linear, 5.0f},
                   Case{true, Ease::InQuad, 2.5f}, Case{true, Ease::OutQuad, 7.5f}}) {
        Fixture f;
        f.box.transform().SetPosition({0, 1, 0});
        Tween t = f.tweens.Move(f.box, {10, 1, -4}, 1.0f);
        if (c.setEase) t.SetEase(c.ease);
        // Half of the duration: Linear gives 5 of 10, InQuad 0.25 * 10 = 2.5 and OutQuad 0.75 * 10
        // = 7.5.
        Frames(f.world, 30);
        EXPECT_NEAR(f.box.transform().position().x, c.expectedHalfway, 1e-3f) << "ease " << int(c.ease);
        EXPECT_TRUE(t.isActive());
        Frames(f.world, 30);
        // The target must be hit exactly, not merely approached by adding up steps, and the handle
        // must turn inactive in that same sixtieth frame.
        EXPECT_EQ(f.box.transform().position(), (Vec3{10, 1, -4}));
        EXPECT_FALSE(t.isActive());
    }
}

TEST(Tween, LocalMovesScalesAndRotationsWriteTheLocalValues) {
    Fixture f;
    SceneObject& child = f.world.CreateObject("Child", &f.box);
    f.box.transform().SetPosition({100, 0, 0});
    // Three tweens share one target without disturbing each other, because each writes a different
    // local property.
    f.tweens.MoveLocal(child, {0, 2, 0}, 0.5f);
    f.tweens.Scale(child, {2, 3, 4}, 0.5f);
    f.tweens.RotateLocal(child, {0, 90, 0}, 0.5f);
    Frames(f.world, 30);
    EXPECT_EQ(child.transform().localPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(child.transform().localScale(), (Vec3{2, 3, 4}));
    EXPECT_LT(Degrees(child.transform().localRotation(), Quat::Euler(0, 90, 0)), 1e-2f);
    // The parent stands at x = 100 and the child's local x stays 0. Had the move written world
    // values, the child would have ended near x = 0.
    EXPECT_NEAR(child.transform().position().x, 100, 1e-4f);
}

TEST(Tween, RotateTakesTheShortWayAndRotateByMakesWholeTurns) {
    Fixture f;
    f.box.transform().SetEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees through 0 but 340 the other way. Halfway along the short way
    // the box faces 0.
    f.tweens.Rotate(f.box, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(f.world, 30);
    EXPECT_LT(Degrees(f.box.transform().rotation(), Quat::Euler(0, 0, 0)), 0.1f);  // via 0, not 180
    Frames(f.world, 30);
    EXPECT_LT(Degrees(f.box.transform().rotation(), Quat::Euler(0, 10, 0)), 1e-2f);

    SceneObject& spinner = f.world.CreateObject("Spinner");
    // A full turn ends on the rotation it began with, so blending between the two end rotations
    // would not move at all. The angle itself has to be advanced, which the check at half a turn
    // shows.
    f.tweens.RotateBy(spinner, {0, 360, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(f.world, 30);
    EXPECT_NEAR(spinner.transform().forward().z, -1.0f, 1e-3f);  // half a turn: facing back
    Frames(f.world, 30);
    EXPECT_LT(Degrees(spinner.transform().rotation(), Quat::Identity()), 1e-2f);
}

// --- Punch and shake ----------------------------------------------------------------------------

TEST(Tween, APunchSwingsAwayAndEndsExactlyWhereItStarted) {
    enum class What { Position, Scale, Rotation };
    for (What what : {What::Position, What::Scale, What::Rotation}) {
        Fixture f;
        auto& tr = f.box.transform();
        tr.SetLocalPosition({1, 2, 3});
        tr.SetLocalScale({1.5f, 1.5f, 1.5f});
        tr.SetLocalEulerAngles({0, 30, 0});
        const Vec3 p0 = tr.localPosition(), s0 = tr.localScale();
        const Quat r0 = tr.localRotation();
        // Set by the completion callback, to pin down the frame in which the punch ends.
        bool done = false;
        Tween t = what == What::Position ? f.tweens.PunchPosition(f.box, {0, 1, 0}, 0.7f)
                  : what == What::Scale  ? f.tweens.PunchScale(f.box, {0.5f, 0.5f, 0.5f}, 0.7f)
                                         : f.tweens.PunchRotation(f.box, {0, 0, 40}, 0.7f);
        t.OnComplete([&] { done = true; });
        float furthest = 0;
        // Stops one frame short of the end, so that the checks below see the punch still running
        // and then finishing in the very next frame.
        for (int i = 0; i < 41; ++i) {
            Frames(f.world, 1);
            // Only one property is punched in each case, so the largest of the three deviations is
            // the one that counts. Degrees are divided by the punch of 40 to bring them to a scale
            // similar to the others.
            furthest = std::max({furthest, (tr.localPosition() - p0).Length(),
                                 (tr.localScale() - s0).Length(), Degrees(tr.localRotation(), r0) / 40});
        }
        EXPECT_GT(furthest, 0.3f) << "kind " << int(what);
        EXPECT_FALSE(done);
        Frames(f.world, 1);  // 42 frames = 0.7 s
        EXPECT_TRUE(done) << "kind " << int(what);
        // All three properties are compared whichever was punched, which also shows that the other
        // two were left alone.
        EXPECT_EQ(tr.localPosition(), p0);
        EXPECT_EQ(tr.localScale(), s0);
        EXPECT_EQ(tr.localRotation(), r0);
    }
}

TEST(Tween, APunchWithoutElasticityNeverCrossesItsStart) {
    struct Case { float elasticity; bool crosses; };
    for (Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
        Fixture f;
        f.tweens.PunchPosition(f.box, {2, 0, 0}, 1.0f, 6, c.elasticity);
        // The box starts at x = 0 and is punched towards +x, so a negative x means that it swung
        // through its start to the other side.
        float lowest = 0;
        for (int i = 0; i < 60; ++i) {
            Frames(f.world, 1);
            lowest = std::min(lowest, f.box.transform().position().x);
        }
        // One comparison serves both cases: the elastic punch has to go below -0.1, and the one
        // without elasticity must not.
        EXPECT_EQ(lowest < -0.1f, c.crosses) << "elasticity " << c.elasticity << " lowest " << lowest;
    }
}

TEST(Tween, AShakeStaysWithinItsStrengthEndsWhereItStartedAndReplaysTheSameWay) {
    // Each run builds its own world, so the two shakes start from the same state and any
    // difference between the paths would come from the shake itself.
    auto run = [](std::vector<Vec3>& path) {
        Fixture f;
        f.box.transform().SetPosition({5, 5, 5});
        f.tweens.ShakePosition(f.box, {1, 2, 0}, 0.5f, 8);
        for (int i = 0; i < 30; ++i) {
            Frames(f.world, 1);
            path.push_back(f.box.transform().position());
        }
        // Runs on past the end of the shake, to show that a finished one no longer moves its
        // target.
        Frames(f.world, 5);
        EXPECT_EQ(f.box.transform().position(), (Vec3{5, 5, 5}));
    };
    std::vector<Vec3> first, second;
    run(first);
    run(second);
    EXPECT_EQ(first, second);
    float furthest = 0;
    for (Vec3 p : first) {
        Vec3 d = p - Vec3{5, 5, 5};
        // Each axis is bounded by its own strength, with a small allowance for rounding. The
        // strength of 0 on z means no movement there, hence the exact comparison.
        EXPECT_LE(std::fabs(d.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 2.0f + 1e-5f);
        EXPECT_EQ(d.z, 0.0f);
        furthest = std::max(furthest, d.Length());
    }
    EXPECT_GT(furthest, 0.3f);
    // The path holds 30 positions for 0.5 s, so its last entry is the frame in which the shake
    // ends, already back at the start.
    EXPECT_EQ(first.back(), (Vec3{5, 5, 5}));
}

TEST(Tween, ARotationShakeTurnsAwayEvenAtVibratoOneAndEndsOnTheStartRotation) {
    // A vibrato of 1 is the edge case: so few swings must still give a visible turn rather than
    // none.
    for (int vibrato : {1, 10}) {
        Fixture f;
        f.box.transform().SetEulerAngles({10, 20, 0});
        const Quat r0 = f.box.transform().localRotation();
        f.tweens.ShakeRotation(f.box, 15.0f, 0.5f, vibrato);
        float furthest = 0;
        for (int i = 0; i < 20; ++i) {
            Frames(f.world, 1);
            furthest = std::max(furthest, Degrees(f.box.transform().localRotation(), r0));
        }
        EXPECT_GT(furthest, 0.5f) << "vibrato " << vibrato;
        // Together with the 20 frames above this makes 35, five more than the shake lasts.
        Frames(f.world, 15);
        EXPECT_EQ(f.box.transform().localRotation(), r0) << "vibrato " << vibrato;
    }
}

// --- Loops and completion -----------------------------------------------------------------------

TEST(Tween, LoopsEndOnTheirLastLoopAndCompleteOnceAfterIt) {
    // A yoyo with an even number of loops ends back at the start, one with an odd number at the
    // target. Restarting loops end at the target as well and do not jump back after the last one.
    // The frames are 60 for each loop.
    struct Case { int loops; LoopType type; float expectedEnd; int frames; };
    for (Case c : {Case{1, LoopType::Restart, 10, 60}, Case{2, LoopType::Yoyo, 0, 120},
                   Case{3, LoopType::Yoyo, 10, 180}, Case{3, LoopType::Restart, 10, 180}}) {
        Fixture f;
        int completions = 0;
        std::vector<float> xs;
        f.tweens.Move(f.box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        // Leaves out the last frame, so that the completion can be seen to happen in it and not
        // earlier.
        for (int i = 0; i < c.frames - 1; ++i) {
            Frames(f.world, 1);
            xs.push_back(f.box.transform().position().x);
        }
        EXPECT_EQ(completions, 0) << "loops " << c.loops;
        Frames(f.world, 1);
        EXPECT_EQ(completions, 1) << "loops " << c.loops;
        EXPECT_EQ(f.box.transform().position().x, c.expectedEnd) << "loops " << c.loops;
        // Two more seconds, to make sure that the completion is not reported again.
        Frames(f.world, 120);
        EXPECT_EQ(completions, 1);
        // One second in: the first loop has just ended and the second begun.
        if (c.loops > 1) {
            // Entry 0 is taken after the first frame, so entry 60 is frame 61, one step into the
            // second loop. The yoyo is then on its way back at 10 - 10 / 60, about 9.83, and the
            // restarted move is at about 0.17.
            float after = xs[60];
            if (c.type == LoopType::Yoyo) EXPECT_NEAR(after, 10 - 10.0f / 60, 1e-3f);
            else EXPECT_NEAR(after, 10.0f / 60, 1e-3f);
        }
    }
}

TEST(Tween, AnEndlessYoyoGoesBackAndForthUntilKilled) {
    Fixture f;
    int completions = 0;
    // A loop count of -1 means no end.
    Tween t = f.tweens.Move(f.box, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    t.OnComplete([&] { ++completions; });
    for (int cycle = 0; cycle < 5; ++cycle) {
        Frames(f.world, 30);
        EXPECT_NEAR(f.box.transform().position().x, 4, 1e-3f) << "cycle " << cycle;
        Frames(f.world, 30);
        EXPECT_NEAR(f.box.transform().position().x, 0, 1e-3f) << "cycle " << cycle;
    }
    // Each direction counts as a loop of its own, so five trips there and back make ten.
    EXPECT_EQ(t.completedLoops(), 10);
    EXPECT_TRUE(t.isActive());
    // A kill without an argument ends the tween where it is and does not report completion, even
    // after ten finished loops.
    t.Kill();
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(completions, 0);
}

TEST(Tween, ADelayWaitsAndTheStartIsReadWhenItEnds) {
    Fixture f;
    Tween t = f.tweens.Move(f.box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(f.world, 15);
    EXPECT_EQ(f.box.transform().position().x, 0);
    f.box.transform().SetPosition({6, 0, 0});  // moved by someone else during the delay
    // Fifteen frames use up the rest of the delay and thirty more are half of the move. From the
    // start read at that moment this gives 6 + 4 / 2 = 8, whereas a start read at creation would
    // have given 5.
    Frames(f.world, 15 + 30);
    EXPECT_NEAR(f.box.transform().position().x, 8, 1e-3f);
    // The delay comes on top of the duration: 30 + 60 frames in all, and this stops one short.
    Frames(f.world, 29);
    EXPECT_TRUE(t.isActive());
    Frames(f.world, 1);
    EXPECT_EQ(f.box.transform().position().x, 10);
    EXPECT_FALSE(t.isActive());
}

// --- Clocks -------------------------------------------------------------------------------------

TEST(Tween, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
    Fixture f;
    SceneObject& menu = f.world.CreateObject("Menu");
    f.tweens.Move(f.box, {10, 0, 0}, 1.0f);
    f.tweens.Move(menu, {10, 0, 0}, 1.0f).SetRealTime();
    int ticks = 0;
    f.tweens.Value(0, 1, 1.0f, [&](float) { ++ticks; });
    // Stops the clock of ordinary tweens while the world goes on stepping. The menu's tween runs
    // on real time and finishes within the same 60 frames.
    f.world.time().scale = 0;
    Frames(f.world, 60);
    EXPECT_EQ(f.box.transform().position().x, 0);
    EXPECT_EQ(menu.transform().position().x, 10);
    EXPECT_LE(ticks, 1);  // its start value at most: a frozen tween has nothing new to report
    f.world.time().scale = 1;
    // The frozen second did not count, so the box needs its full duration from here.
    Frames(f.world, 60);
    EXPECT_EQ(f.box.transform().position().x, 10);
    EXPECT_EQ(f.tweens.activeCount(), 0);
}

// --- Kill, rewind, destroyed targets ------------------------------------------------------------

TEST(Tween, KillTargetStopsItsTweensMidwayAndCompletesOnlyWhenAsked) {
    // The second case jumps both tweens to their end values and expects both completions. The
    // first leaves them at their halfway values and expects none.
    struct Case { bool complete; float expectedX; float expectedValue; int expectedCompletions; };
    for (Case c : {Case{false, 5, 50, 0}, Case{true, 10, 100, 2}}) {
        Fixture f;
        SceneObject& other = f.world.CreateObject("Other");
        int completions = 0;
        float value = -1;
        Tween move = f.tweens.Move(f.box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // Passing the box as owner ties this value to it, so it is found by target although it
        // does not touch the transform.
        f.tweens.Value(f.box, 0, 100, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        Tween untouched = f.tweens.Move(other, {10, 0, 0}, 1.0f);
        Frames(f.world, 30);
        // Returns the number of tweens it ended. The effect is checked before any further frame,
        // so the end values must be written within the call itself.
        EXPECT_EQ(f.tweens.KillTarget(f.box, c.complete), 2);
        EXPECT_NEAR(f.box.transform().position().x, c.expectedX, 1e-3f) << "complete " << c.complete;
        EXPECT_NEAR(value, c.expectedValue, 1e-3f);
        EXPECT_EQ(completions, c.expectedCompletions);
        EXPECT_FALSE(move.isActive());
        EXPECT_FALSE(f.tweens.IsTweening(f.box));
        EXPECT_TRUE(untouched.isActive());
        // Long enough for either tween to have finished, had it survived.
        Frames(f.world, 60);
        EXPECT_NEAR(f.box.transform().position().x, c.expectedX, 1e-3f);
        EXPECT_EQ(completions, c.expectedCompletions);
    }
}

TEST(Tween, RewindPutsBackTheStartAndPausesUntilPlayedAgain) {
    Fixture f;
    f.box.transform().SetPosition({1, 0, 0});
    f.box.transform().SetLocalScale({2, 2, 2});
    Tween move = f.tweens.Move(f.box, {11, 0, 0}, 1.0f).SetEase(Ease::Linear);
    f.tweens.Scale(f.box, {4, 4, 4}, 1.0f);
    Frames(f.world, 30);
    // The start values are written back within the call, not in the next frame. The tweens stay
    // active but paused, and both are counted.
    EXPECT_EQ(f.tweens.RewindTarget(f.box), 2);
    EXPECT_EQ(f.box.transform().position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(f.box.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(move.isActive());
    EXPECT_FALSE(move.isPlaying());
    Frames(f.world, 30);
    EXPECT_EQ(f.box.transform().position(), (Vec3{1, 0, 0}));

    // Only the move is resumed. It begins again from x = 1, so half of its 10 units brings it to
    // 6.
    move.Play();
    Frames(f.world, 30);
    EXPECT_NEAR(f.box.transform().position().x, 6, 1e-3f);  // from the start again
    Frames(f.world, 30);
    EXPECT_EQ(f.box.transform().position().x, 11);
}

TEST(Tween, ATweenOnADestroyedTargetEndsSilently) {
    Fixture f;
    Camera& cam = f.world.CreateObject("Cam").AddComponent<Camera>();
    int completions = 0, updates = 0;
    Tween move = f.tweens.Move(f.box, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tween value = f.tweens.Value(f.box, 0, 1, 1.0f, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
    Tween fov = f.tweens.FieldOfView(cam, 20, 1.0f).OnComplete([&] { ++completions; });
    Frames(f.world, 10);
    f.box.Destroy();
    cam.Destroy();  // the component only: its object lives on
    Frames(f.world, 1);  // destruction happens at the end of this frame
    // Taken after the frame that carries out the destruction, because the value tween may still
    // report during that frame.
    int updatesBefore = updates;
    Frames(f.world, 60);
    EXPECT_EQ(updates, updatesBefore);
    // Losing the target is not completion, so none of the three callbacks may run.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(value.isActive());
    EXPECT_FALSE(fov.isActive());
    EXPECT_EQ(f.tweens.activeCount(), 0);
}

// --- Handles ------------------------------------------------------------------------------------

TEST(Tween, AHandleOfAnEndedTweenDoesNothingEvenWhenItsSlotIsReused) {
    Fixture f;
    // Lasts six frames, so the ten below are enough to end it and free its slot.
    Tween old = f.tweens.Move(f.box, {1, 0, 0}, 0.1f);
    Frames(f.world, 10);
    ASSERT_FALSE(old.isActive());
    Tween fresh = f.tweens.Move(f.box, {5, 0, 0}, 1.0f);  // takes the freed slot
    // None of these calls may reach the new tween: a kill or a pause would stop it, and five loops
    // would keep it running past the frames below.
    old.Kill();
    old.Pause();
    old.SetLoops(5);
    EXPECT_TRUE(fresh.isPlaying());
    EXPECT_EQ(fresh.completedLoops(), 0);
    Frames(f.world, 60);
    EXPECT_EQ(f.box.transform().position().x, 5);
    // A handle that was never given a tween can be queried like an ended one.
    EXPECT_FALSE(Tween().isActive());

    // Kept behind a pointer so that the world can be destroyed while the handle lives on. The
    // handle has to notice this without touching the freed world.
    auto world = std::make_unique<World>();
    Tween orphan = world->tweens().Value(0, 1, 1.0f, [](float) {});
    world.reset();
    EXPECT_FALSE(orphan.isActive());
    orphan.Kill(true);  // the world and its tweens are gone: nothing to reach
}

TEST(Tween, CallbacksMayStartAndKillTweensWhileTheTweensAdvance) {
    Fixture f;
    int valueCalls = 0, replacementCalls = 0;
    // Declared ahead of the calls because the callbacks capture them by reference and use them in
    // later frames, after the assignments have been made.
    Tween self, replacement;
    self = f.tweens.Value(0, 1, 1.0f, [&](float) {
        ++valueCalls;
        // Completing from inside its own update must not call the update again, which is why
        // valueCalls is expected to stay at 1.
        self.Kill(true);  // ends itself from inside its own update, then hands over
        replacement = f.tweens.Value(0, 1, 1.0f, [&](float) { ++replacementCalls; });
    });
    // A chain: the second move starts in the frame the first ends and advances from the next.
    Tween second;
    f.tweens.Move(f.box, {1, 0, 0}, 0.5f).OnComplete([&] {
        second = f.tweens.Move(f.box, {1, 5, 0}, 0.5f).SetEase(Ease::Linear);
        // The first move has already written its target when its completion runs, and the second
        // has not moved anything yet.
        EXPECT_EQ(f.box.transform().position(), (Vec3{1, 0, 0}));
    });
    // Completing by target with a completion that starts a new tween on the same target: the
    // new one is not caught by the kill that is under way.
    SceneObject& door = f.world.CreateObject("Door");
    Tween reopened;
    f.tweens.Move(door, {0, 3, 0}, 1.0f).OnComplete([&] { reopened = f.tweens.Move(door, {0, 0, 0}, 1.0f); });

    Frames(f.world, 30);
    EXPECT_EQ(valueCalls, 1);
    EXPECT_FALSE(self.isActive());
    EXPECT_TRUE(replacement.isActive());
    // The replacement is started during frame 1 and first advances in frame 2, which leaves 29 of
    // the 30.
    EXPECT_EQ(replacementCalls, 29);  // from the frame after it was started
    ASSERT_TRUE(second.isActive());
    EXPECT_EQ(f.box.transform().position(), (Vec3{1, 0, 0}));
    Frames(f.world, 1);
    // A single frame of the second move: 5 units over 30 frames.
    EXPECT_NEAR(f.box.transform().position().y, 5.0f / 30, 1e-3f);

    // Only the move that was running is counted. Its completion starts the new one during this
    // call, so the door still stands at the old target and the new tween is active.
    EXPECT_EQ(f.tweens.KillTarget(door, true), 1);
    EXPECT_EQ(door.transform().position(), (Vec3{0, 3, 0}));
    EXPECT_TRUE(reopened.isActive());
}

// --- Field of view and values -------------------------------------------------------------------

TEST(Tween, FieldOfViewAndValueTweensReportEveryStepAndEndOnTheirValue) {
    Fixture f;
    Camera& cam = f.world.CreateObject("Cam").AddComponent<Camera>();
    // The halfway value below depends on this default: from 60 to 30 the middle is 45. Going on
    // without it would make no sense, so this check is fatal.
    ASSERT_EQ(cam.fieldOfView, 60);
    f.tweens.FieldOfView(cam, 30, 0.5f).SetEase(Ease::Linear);
    std::vector<float> values;
    f.tweens.Value(100, 0, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    Frames(f.world, 15);
    EXPECT_NEAR(cam.fieldOfView, 45, 1e-3f);
    Frames(f.world, 20);
    EXPECT_EQ(cam.fieldOfView, 30);
    // 35 frames have run but only 30 values came in: one for each frame of the half second and
    // none after the end.
    ASSERT_EQ(values.size(), 30u);
    // Strictly falling, so no step was reported twice.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 0);
}
