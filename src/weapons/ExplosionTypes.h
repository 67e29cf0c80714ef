#pragma once

namespace data {
class Content;
}

namespace game {

// Explosion manager, explosive props and their respawners, for content and the console.
void RegisterExplosionTypes(data::Content& content);

}  // namespace game
