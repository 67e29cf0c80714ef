#pragma once
// Registers the core classes: the frame dispatcher and the game state component, the statics
// of the shared game state for the console's get/set, and GameManager.DeadEnemy.

namespace data {
class Content;
}

namespace game {

void RegisterCoreTypes(data::Content& content);

}  // namespace game
