#pragma once
// Registers the runtime's own components (colliders, bodies, agents, widgets, effects) by
// name, so that content can place them and the console can read them. The app calls it once
// at start-up, before any content is loaded; calling it again is harmless.

namespace platform {

void RegisterBuiltins();

}  // namespace platform
