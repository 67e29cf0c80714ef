#pragma once

namespace data {
class Content;
}

namespace game {

// The home screen, its guide and panels, the tip banner, and their values for the console.
void RegisterMenusTypes(data::Content& content);

}  // namespace game
