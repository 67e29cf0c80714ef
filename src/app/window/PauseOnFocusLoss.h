#pragma once
// A phone game pauses when it goes to the background. The window calls Pause when it loses
// focus, is minimised or the app is about to go to the background, after letting go of every
// key and finger.

namespace platform {
class World;
}

namespace app {

class PauseOnFocusLoss {
public:
    // Calls the HUD's UIManager.Suspend (which opens or closes the pause pop-up), found by
    // name, only while a round is played and the game is not already frozen, so that losing
    // focus never un-pauses. Without a UIManager carrying that operation nothing is paused.
    static void Pause(platform::World& world);
};

}  // namespace app
