#pragma once
// The pictures of images' resource paths, each read from its icon file (platform::IconFile) the
// first time a path is drawn and kept for the run. A path with no file, or a malformed file, is
// one log line the first time and reads as no picture from then on, so the widget renderer
// draws it plain without asking the disk again.

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/io/Files.h"
#include "platform/ui/Icon.h"

namespace render {

class IconCache {
public:
    explicit IconCache(platform::Files files) : _files(std::move(files)) {}

    // The picture of `sprite`, or null when it has none. Called for every image with a
    // resource path, every frame; once a path is known this is one lookup and no allocation.
    const platform::Icon* Find(const std::string& sprite);

private:
    platform::Files _files;
    std::unordered_map<std::string, std::optional<platform::Icon>> _icons;  // nullopt: no picture
};

}  // namespace render
