#pragma once
// Registers the round flow and HUD: the UIManager component, its operations and the shared
// round statics for the console.

namespace data {
class Content;
}

namespace game {

void RegisterRoundTypes(data::Content& content);

}  // namespace game
