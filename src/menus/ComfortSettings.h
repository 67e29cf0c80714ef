#pragma once
// Comfort switches of our own, beside sound and vibration in the settings panels: a
// left-handed stick (the floating joystick's area moves to the right half of the screen and
// the ultimate button with its hints to the left) and a cap on the window's frame rate.
// Stored under "LeftHanded" (1 or 0) and "FrameCap" (30, 60, or 0 for the display's own
// rate) and read when a scene holding the switches starts, so a level starts as they were
// left. The switches' buttons call LeftHanded and FrameCap (template ui/ComfortSwitches).

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
class Store;
}

namespace game {

class ComfortSettings final : public platform::Component {
public:
    static constexpr const char* kLeftHandedKey = "LeftHanded";
    static constexpr const char* kFrameCapKey = "FrameCap";

    // Shared with the window, which paces its frames by FrameCapHz (0: the display's rate).
    static bool IsLeftHanded;
    static int FrameCapHz;

    // Authored in the template: the HUD objects that change sides (by name, found when the
    // scene starts), the switches' texts and what they read.
    std::vector<std::string> mirrored;
    platform::Ref<platform::Text> leftHandedText;
    platform::Ref<platform::Text> frameCapText;
    std::vector<std::string> leftHandedLabels;  // off, on
    std::vector<std::string> frameCapLabels;    // the display's rate, 30, 60

    // Reads both keys into the statics; the window calls it once it opens, every scene with
    // the switches when it starts. A stored cap other than 30 or 60 reads as the display's.
    static void ReadStored(const platform::Store& store);

    void Start() override;

    // The switches: the stick's side, then the cap in turn 30, 60, the display's, 30 ...
    // Each stores its key and flushes.
    void LeftHanded();
    void FrameCap();

    static void Describe(platform::Describer<ComfortSettings>& d);

private:
    // Puts the mirrored objects on the side IsLeftHanded asks for.
    void PlaceSides();
    void WriteTexts();

    std::vector<platform::Ref<platform::SceneObject>> _mirrored;
    bool _sidesSwapped = false;  // the mirrored objects stand opposite their authored side
};

}  // namespace game
