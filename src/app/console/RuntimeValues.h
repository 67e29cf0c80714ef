#pragma once
// The runtime's own named values, for the console and for content: the clocks of the current
// world as the statics time.frame, time.time, time.realtime, time.dt and time.scale (the
// only settable one), and runtime.counts: what the runtime holds now (live objects, live
// handles, running routines, active tweens, physics entries, navigation agents), for soaks that watch it stay
// flat. The app registers them once at start-up, with the game's statics.

namespace app {

// The largest time.scale. The physics cuts a scaled step into substeps of at most 1/60 s and a
// frame is at most 1/3 s of real time, so a frame runs at most 20 × scale substeps: 2,000 at
// this bound (about 100 at the headless default step), a frame of milliseconds, never minutes.
inline constexpr int kMostTimeScale = 100;

// They read platform::World::Current() when asked, so they stay valid when a test replaces
// the world. Registering again replaces the earlier entries.
void RegisterRuntimeValues();

}  // namespace app
