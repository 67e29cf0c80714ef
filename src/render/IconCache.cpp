/*
 * Answers a sprite's picture from a map, reading the icon file on the first request and storing
 * the outcome whether or not there was a picture.
 */
#include "render/IconCache.h"

#include <exception>

#include "platform/io/Log.h"
#include "platform/ui/IconFile.h"

namespace render {

const platform::Icon* IconCache::Find(const std::string& sprite) {
    auto it = _icons.find(sprite);
    if (it == _icons.end()) {
        std::optional<platform::Icon> icon;
        try {
            icon = platform::IconFile::Read(_files, sprite);
            if (!icon)
                platform::log::Info("no icon file {} for the sprite \"{}\": it is drawn as a plain rectangle",
                                    platform::IconFile::PathOf(_files, sprite).generic_string(), sprite);
        } catch (const std::exception& e) {
            platform::log::Error("{} (the sprite \"{}\" is drawn as a plain rectangle)", e.what(), sprite);
        }
        // After a failed read this stores an empty optional, which stops the read and its log line
        // from being repeated.
        it = _icons.emplace(sprite, std::move(icon)).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace render
