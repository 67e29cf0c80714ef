/*
 * Checks when routines resume and what ends them, stepping a fresh World by hand in each test.
 * Components pass their own coroutines to StartRoutine, and the steps leave a trace in a vector, a
 * flag, a counter or a journal, which is compared after a known number of World::Step calls. Time
 * comes only from the step length passed in, so even waits in real seconds finish without the test
 * sleeping.
 */
#include <gtest/gtest.h>

#include "ProbeComponent.h"
#include "platform/scene/World.h"

using platform::NextFrame;
using platform::Routine;
using platform::RoutineHandle;
using platform::WaitRealSeconds;
using platform::WaitSeconds;
using platform::World;

namespace {
constexpr double kStep = 1.0 / 60.0;

struct Host : platform::Component {
    std::vector<int64_t> resumedAt;  // frame numbers at which steps ran

    // Waits anew before each entry, so a run with times = 1 leaves exactly one entry, and none
    // while its wait is still pending.
    Routine Every(float seconds, int times, bool real) {
        for (int i = 0; i < times; ++i) {
            if (real) co_await WaitRealSeconds(seconds);
            else co_await WaitSeconds(seconds);
            resumedAt.push_back(world().time().frame);
        }
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            resumedAt.push_back(world().time().frame);
        }
    }
    // The flag is set ahead of the first co_await, so it shows whether the body was entered at
    // all.
    Routine FirstStepNow(bool* ran) {
        *ran = true;
        co_await NextFrame();
    }
};
}  // namespace

TEST(Routine, TheFirstStepRunsInsideTheStartingCall) {
    World world;
    Host& h = world.CreateObject("h").AddComponent<Host>();
    bool ran = false;
    h.StartRoutine(h.FirstStepNow(&ran));
    EXPECT_TRUE(ran);
}

TEST(Routine, AHalfSecondWaitAtASixtiethStepResumesOnTheThirtiethFrame) {
    World world;
    Host& h = world.CreateObject("h").AddComponent<Host>();
    h.StartRoutine(h.Every(0.5f, 1, false));
    // 29 steps add up to 29/60 = 0.483 s, just short of the wait; the thirtieth brings it to 0.5
    // s, during which the frame number reads 30.
    for (int i = 0; i < 29; ++i) world.Step(kStep);
    EXPECT_TRUE(h.resumedAt.empty());
    world.Step(kStep);
    EXPECT_EQ(h.resumedAt, std::vector<int64_t>{30});
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    World world;
    Host& h = world.CreateObject("h").AddComponent<Host>();
    Host& r = world.CreateObject("r").AddComponent<Host>();
    h.StartRoutine(h.Every(0.1f, 1, false));
    r.StartRoutine(r.Every(0.1f, 1, true));
    world.time().scale = 0;
    // Thirty steps pass 0.5 s of unscaled time, well over the 0.1 s real wait, while scaled time
    // gains nothing.
    for (int i = 0; i < 30; ++i) world.Step(kStep);
    EXPECT_TRUE(h.resumedAt.empty());
    EXPECT_EQ(r.resumedAt.size(), 1u);
    world.time().scale = 1;
    // The frozen wait was held, not dropped: six steps at scale 1 supply its 6/60 = 0.1 s.
    for (int i = 0; i < 6; ++i) world.Step(kStep);
    EXPECT_EQ(h.resumedAt.size(), 1u);
}

TEST(Routine, DeactivatingTheOwnerStopsItsRoutinesButDisablingTheComponentDoesNot) {
    World world;
    auto& o = world.CreateObject("o");
    Host& h = o.AddComponent<Host>();
    // The starting call runs only up to the first co_await, so nothing is recorded yet; the two
    // steps below then add one entry each.
    RoutineHandle handle = h.StartRoutine(h.Forever());
    world.Step(kStep);
    h.SetEnabled(false);
    world.Step(kStep);
    EXPECT_EQ(h.resumedAt.size(), 2u) << "a disabled component's routines go on";
    EXPECT_TRUE(world.routines().IsRunning(handle));

    o.SetActive(false);
    EXPECT_FALSE(world.routines().IsRunning(handle));
    o.SetActive(true);
    world.Step(kStep);
    EXPECT_EQ(h.resumedAt.size(), 2u) << "reactivation does not restart a stopped routine";
}

TEST(Routine, RoutinesEndByHandleAndWithTheirOwnersDestruction) {
    World world;
    auto& o = world.CreateObject("o");
    Host& h = o.AddComponent<Host>();
    RoutineHandle a = h.StartRoutine(h.Forever());
    RoutineHandle b = h.StartRoutine(h.Forever());
    h.StopRoutine(a);
    EXPECT_FALSE(world.routines().IsRunning(a));
    EXPECT_TRUE(world.routines().IsRunning(b));
    o.Destroy();
    // The check on b follows a step, so the test does not require the routine to end inside
    // Destroy itself.
    world.Step(kStep);
    EXPECT_FALSE(world.routines().IsRunning(b));
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST(Routine, StartingOnAnInactiveObjectIsRefused) {
    World world;
    auto& o = world.CreateObject("o");
    Host& h = o.AddComponent<Host>();
    o.SetActive(false);
    bool ran = false;
    // Calling FirstStepNow only creates the coroutine. Its body is entered by StartRoutine, so a
    // refusal returns a handle that tests false and leaves the flag untouched.
    EXPECT_FALSE(h.StartRoutine(h.FirstStepNow(&ran)));
    EXPECT_FALSE(ran);
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    World world;
    struct SelfStopper : platform::Component {
        int steps = 0;
        Routine Run() {
            for (;;) {
                co_await NextFrame();
                ++steps;
                // This stops the routine from within its own step, while its frame is still
                // executing; the body goes on to the next co_await and is not resumed from there,
                // so steps stays at 1.
                object().SetActive(false);
            }
        }
    };
    auto& o = world.CreateObject("o");
    auto& s = o.AddComponent<SelfStopper>();
    s.StartRoutine(s.Run());
    for (int i = 0; i < 3; ++i) world.Step(kStep);
    EXPECT_EQ(s.steps, 1);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST(Routine, WaitsResumeInStartOrderAfterUpdates) {
    test::Journal j;  // outlives the world, whose end still writes to it
    World world;
    struct Stepper : test::Probe {
        using Probe::Probe;
        Routine Run() {
            for (;;) {
                co_await NextFrame();
                Note("step");
            }
        }
    };
    // Creation order is the reverse of start order, so the journal can tell them apart: updates
    // follow creation, routine steps follow starting.
    auto& second = world.CreateObject("second").AddComponent<Stepper>(&j);
    auto& first = world.CreateObject("first").AddComponent<Stepper>(&j);
    first.StartRoutine(first.Run());
    second.StartRoutine(second.Run());
    world.Step(kStep);
    // Drops the entries from creation and the first step, leaving a single ordinary frame to
    // compare.
    j.clear();
    world.Step(kStep);
    EXPECT_EQ(j, (test::Journal{"second.Update", "first.Update", "first.step", "second.step", "second.LateUpdate",
                                "first.LateUpdate"}));
}

TEST(Routine, AnEndedRoutinesHandleNeverStopsTheRoutineThatReusesItsPlace) {
    World world;
    Host& h = world.CreateObject("h").AddComponent<Host>();
    RoutineHandle old = h.StartRoutine(h.Forever());
    h.StopRoutine(old);
    RoutineHandle next = h.StartRoutine(h.Forever());
    EXPECT_NE(old, next);
    h.StopRoutine(old);  // stale: must not reach the new tenant
    EXPECT_TRUE(world.routines().IsRunning(next));
    EXPECT_FALSE(world.routines().IsRunning(old));
}
