#pragma once
// The home screen's shared selection: the map picked to play, which the level scenes read
// (enemy toughness, the first map's tutorial tap).

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace game {

class Home final : public platform::Component {
public:
    // The selected map, 1 to 3, equal to its scene number. Starts at the first map, so a level
    // scene loaded directly (`--scene 1`) plays as map 1.
    static int32_t mapID;

    platform::Ref<platform::Text> coinText;  // the gold balance; the shop and upgrade panel update it too
};

}  // namespace game
