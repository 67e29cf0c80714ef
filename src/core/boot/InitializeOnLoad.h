#pragma once
// The start-up guard: whatever scene the game was started in, it runs from the home scene.
// The executable calls Initialize once, after the first scene has loaded and started.

namespace game {

class InitializeOnLoad {
public:
    // The active scene's number not 0: asks for scene 0, a plain load that replaces the
    // scene at the end of the next frame. A home scene that cannot be read is an error line
    // and the game stays where it is.
    static void Initialize();
};

}  // namespace game
