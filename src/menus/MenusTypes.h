#pragma once

namespace data {
class Content;
}

namespace game {

// The home screen's shared values, for the console.
void RegisterMenusTypes(data::Content& content);

}  // namespace game
