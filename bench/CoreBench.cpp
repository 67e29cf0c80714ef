// One frame of the object loop: components with an Update, and running routines.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

namespace {

struct Spinner : platform::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * world().time().dt; }
};

struct Ticker : platform::Component {
    int ticks = 0;
    platform::Routine Tick() {
        for (;;) {
            co_await platform::NextFrame();
            ++ticks;
        }
    }
    platform::Routine Wait() {
        for (;;) {
            co_await platform::WaitSeconds(0.25f);
            ++ticks;
        }
    }
};

void BM_FrameOfObjectsAndRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    platform::World world;
    for (int i = 0; i < n; ++i) {
        auto& o = world.CreateObject("o");
        o.AddComponent<Spinner>();
        auto& t = o.AddComponent<Ticker>();
        // Half resume every frame, half wait on the clock: both paths of the scheduler.
        t.StartRoutine(i % 2 ? t.Tick() : t.Wait());
    }
    world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    state.counters["routines"] = static_cast<double>(world.routines().runningCount());
}
BENCHMARK(BM_FrameOfObjectsAndRoutines)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
