#pragma once
// A world with the game's content in it, as the runner has it: every game type registered,
// the records and templates of an assets folder (the shipped one unless told) loaded, a scene
// loaded on request, and frames stepped at the runner's fixed 1/60 s.
//
//   LevelWorld level;
//   level.LoadContent();   // throws data::ContentError naming the bad file
//   level.LoadScene(1);    // the scene and its first frame
//   level.Run(2.5);

#include <filesystem>

#include "core/GameTypes.h"
#include "data/Content.h"
#include "platform/Builtins.h"
#include "platform/scene/World.h"

namespace testhelpers {

class LevelWorld {
public:
    static constexpr double kStep = 1.0 / 60.0;  // seconds a frame

    platform::World world;
    data::Content content;

    LevelWorld() {
        platform::RegisterBuiltins();
        game::RegisterGameTypes(content);
    }

    void LoadContent(const std::filesystem::path& assets = ARENA_TEST_ASSETS) { content.Load(assets, world); }
    // Builds scene N now and runs its first frame, so every Start has run.
    void LoadScene(int sceneNumber) {
        world.LoadSceneNow(sceneNumber);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kStep);
    }
    // The frames nearest to `seconds`.
    void Run(double seconds) { Step(static_cast<int>(seconds / kStep + 0.5)); }
};

}  // namespace testhelpers
