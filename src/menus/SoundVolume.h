#pragma once
// The sound volume setting: binds a Slider on its object to the stored "SoundVolume" (0 to
// 100, default 100) and to the world's volume. Placed with the volume slider in the settings
// panels; while enabled it shows the stored value and each change of the slider is stored and
// heard at once. Turning sound off with the "Sounds" switch is separate: it mutes without
// touching this level.

#include <cstdint>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/ui/Slider.h"

namespace platform {
class World;
}

namespace game {

class SoundVolume final : public platform::Component {
public:
    static constexpr std::string_view kKey = "SoundVolume";
    static constexpr int kDefault = 100;  // percent

    // Sets the world's volume from the stored key; the window calls it once at start, since the
    // settings panel holding the slider may not be open.
    static void ApplyStored(platform::World& world);
    // The stored percent (cut to 0..100) as a volume of 0..1.
    static float StoredVolume(platform::World& world);

    void OnEnable() override;   // shows the stored value and starts listening to the slider
    void OnDisable() override;  // stops listening; flushes a changed value to disk

    static void Describe(platform::Describer<SoundVolume>& d);

private:
    void Changed(float value);

    platform::Ref<platform::Slider> _slider;
    uint32_t _listener = 0;
    bool _unsaved = false;
};

}  // namespace game
