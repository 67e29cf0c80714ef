#pragma once
// Registers the hero subsystem: the hero, its weapon, targeting, contact volume and weapon
// pickup, its joystick, the camera rig and LookAt, with their fields and the operations other
// subsystems and the console call.

namespace data {
class Content;
}

namespace game {

void RegisterHeroTypes(data::Content& content);

}  // namespace game
