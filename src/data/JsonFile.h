#pragma once
// Reading one content file as JSON. Called by the content loader for every record, template
// and scene file; the errors are the one-line messages the loader passes on.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/scene/Json.h"

namespace data {

class JsonFile {
public:
    // The parsed document. Throws ContentError: "cannot read <path>: <reason>" for a missing or
    // unreadable file, "<path>: parse error at line L, column C: ..." for bad syntax, and
    // "<path>: duplicate key "k"" since a repeated key would silently drop a value, and
    // "<path>: nested deeper than 128 lists or objects at line L, column C" (checked before
    // parsing, see platform/scene/JsonDepth.h).
    static platform::Json Read(const std::filesystem::path& file);
    // The same, for files whose top level must be an object (every content file).
    static platform::Json ReadObject(const std::filesystem::path& file);

    // The path as messages show it.
    static std::string Show(const std::filesystem::path& file) { return file.generic_string(); }
    // A name as messages quote it: "Hero".
    static std::string Quote(std::string_view name);
};

}  // namespace data
