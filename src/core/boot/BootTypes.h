#pragma once

namespace data {
class Content;
}

namespace game {

// The home scene's level reset and login, and the empty "a", with their console values.
void RegisterBootTypes(data::Content& content);

}  // namespace game
