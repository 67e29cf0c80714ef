#pragma once
// Icon files: the picture of an image's resource path, as content. The sprite "Icon/UI/Coin"
// is drawn from <assets>/icons/Icon/UI/Coin.json, a list of shapes (Icon.h; the format is in
// src/data/FORMATS.md). The renderer reads each path once, on first use.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/ui/Icon.h"

namespace platform {

class Files;

class IconFile {
public:
    static constexpr std::string_view kFolder = "icons";  // under the assets folder

    // Where the picture of `sprite` lives. A leading '/' is ignored: every icon is in kFolder.
    static std::filesystem::path PathOf(const Files& files, std::string_view sprite);

    // The picture of `sprite`, or nullopt when the assets folder has no file for it. A file
    // that cannot be read or is malformed throws std::runtime_error with one line naming the
    // file and the field: "<path>: shapes[2].radius: expected a number, got a string".
    static std::optional<Icon> Read(const Files& files, std::string_view sprite);

    // The picture described by `text`; `file` names it in errors, which are as Read's.
    static Icon Parse(std::string_view text, const std::filesystem::path& file);
};

}  // namespace platform
