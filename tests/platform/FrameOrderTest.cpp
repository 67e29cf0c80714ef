// The order of one frame, as the loop in World::Step writes it down.
#include <gtest/gtest.h>

#include "ProbeComponent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

using test::Journal;

namespace {

struct Witness : test::Probe {
    using Probe::Probe;
    void OnTriggerEnter(platform::Collider&) override { Note("Trigger"); }
    void Update() override {
        Note("Update");
        if (world().time().frame == 2) object().Destroy();
    }
    platform::Routine Steps() {
        for (;;) {
            co_await platform::NextFrame();
            Note("Routine");
        }
    }
};

}  // namespace

TEST(FrameOrder, PhysicsStartUpdateRoutinesTweensLateUpdateThenDestruction) {
    Journal j;
    platform::World world;
    auto& a = world.CreateObject("a");
    auto& trigger = a.AddComponent<platform::Collider>();
    trigger.SetTrigger(true);
    Witness& w = a.AddComponent<Witness>(&j, "w");
    auto& b = world.CreateObject("b");
    b.AddComponent<platform::Collider>();
    b.transform().SetPosition({0, 0, 5});
    w.StartRoutine(w.Steps());
    world.tweens().Value(a, 0, 1, 10, [&](float) { j.push_back("w.Tween"); });

    j.clear();
    b.transform().SetPosition({0, 0, 0.2f});  // overlaps from the next physics step on
    world.Step(1.0 / 60);
    EXPECT_EQ(j, (Journal{"w.Trigger", "w.Start", "w.Update", "w.Routine", "w.Tween", "w.LateUpdate"}));

    j.clear();
    world.Step(1.0 / 60);  // this frame's Update destroys the object: its hooks end the frame
    EXPECT_EQ(j, (Journal{"w.Update", "w.Routine", "w.Tween", "w.LateUpdate", "w.OnDisable", "w.OnDestroy"}));
}
