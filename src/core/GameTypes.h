#pragma once
// Registers every game class with the runtime (components by name, statics, operations) and
// every game record type with the content loader. The app calls it once at start-up, after
// the runtime's own registrations and before any content is loaded.

namespace data {
class Content;
}

namespace game {

void RegisterGameTypes(data::Content& content);

}  // namespace game
