#include "menus/SoundVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace game {

float SoundVolume::StoredVolume(platform::World& world) {
    return static_cast<float>(std::clamp(world.store().GetInt(kKey, kDefault), 0, 100)) / 100.0f;
}

void SoundVolume::ApplyStored(platform::World& world) { world.audio().SetVolume(StoredVolume(world)); }

void SoundVolume::OnEnable() {
    platform::Slider* slider = object().GetComponent<platform::Slider>();
    if (!slider) return;
    _slider = slider;
    // The stored value first, so that showing it is not taken for a change.
    slider->SetValue(StoredVolume(world()));
    ApplyStored(world());
    _listener = slider->AddListener([this](float v) { Changed(v); });
}

void SoundVolume::OnDisable() {
    if (platform::Slider* slider = _slider.get()) slider->RemoveListener(_listener);
    _slider = {};
    if (_unsaved) world().store().Flush();
    _unsaved = false;
}

void SoundVolume::Changed(float value) {
    const int percent = static_cast<int>(std::lround(value * 100));
    world().audio().SetVolume(static_cast<float>(percent) / 100.0f);
    if (percent == world().store().GetInt(kKey, kDefault)) return;
    // Stored in memory at each step of a drag, written to disk once the panel closes.
    world().store().SetInt(kKey, percent);
    _unsaved = true;
}

void SoundVolume::Describe(platform::Describer<SoundVolume>&) {}

}  // namespace game
