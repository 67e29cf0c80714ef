#pragma once
// Registers the enemies subsystem: the enemy, the spawner and the blood pools with their
// fields and operations, the spawner's statics, and the wave record type.

namespace data {
class Content;
}

namespace game {

void RegisterEnemiesTypes(data::Content& content);

}  // namespace game
