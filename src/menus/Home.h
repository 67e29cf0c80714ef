#pragma once
// The home screen (scene 0): map browsing and start, the settings pop-up with the sound and
// vibration switches, the gold balance, and the first-start guide. Its start decides whether
// this is a first start (no finished guide: every stored setting is wiped) and loads the
// stored choices into the flags the levels read. The buttons of scene 0 call its operations.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"

namespace game {

class Home final : public platform::Component {
public:
    // --- Authored fields (declaration order of the data model) ----------------------------
    UIManager::Images _images;                    // the switch icons of the settings pop-up
    platform::Ref<platform::SceneObject> popSetting;
    // The selected map, 1 to 3, equal to its scene number; the level scenes read it as the map
    // played. Starts at the first map, so a level scene loaded directly (`--scene 1`) plays as
    // map 1, and the home screen puts it back to 1 whenever it starts.
    static int32_t mapID;
    std::vector<std::string> mapSprite;  // picture resource paths; entry m - 1 shows map m
    platform::Ref<platform::Image> img;  // the map picture on screen
    platform::Ref<platform::SceneObject> _lock;  // over a map not yet unlocked
    platform::Ref<platform::Text> coinText;      // the balance; the shop and upgrade write it too
    platform::Ref<platform::SceneObject> NoviceGuide;

    // Before the first frame: the first-start wipe, time back to 1, the stored choices into
    // the shared flags, the icons and the balance, then the banner advert.
    void Start() override;

    // The buttons of the screen.
    void OnSetting();         // shows or hides the settings pop-up
    void PlayGame();          // loads the selected map's scene, or tips that it is locked
    void VibrationSetting();  // flips, shows and stores "Vibration", as the level's switch does
    void SoundSetting();      // flips, shows and stores "Sounds"; the master volume follows
    void Left();              // the previous map; nothing at map 1
    void Right();             // the next map; nothing at map 3

    static void Describe(platform::Describer<Home>& d);

private:
    // Shows map `mapID` and its lock.
    void ShowMap();
    bool Locked() const;  // the selected map is beyond those unlocked in "Map"
    void ShowVibration(bool on);
    void ShowSound(bool on);
};

}  // namespace game
