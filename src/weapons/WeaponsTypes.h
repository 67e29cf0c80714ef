#pragma once

namespace data {
class Content;
}

namespace game {

// Weapon records, bullets and the bullet pool, for content and the console. Called once at
// start-up, before the first scene: it also leaves the pool with no lists.
void RegisterWeaponsTypes(data::Content& content);

}  // namespace game
