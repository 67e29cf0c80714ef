#pragma once
// Reads a whole recording before anything runs. The file is outside input: every count and
// value is checked against the file's length and the limits in Recording, so that a damaged,
// truncated or foreign file is one line saying what was wrong and where.

#include <filesystem>
#include <string_view>

#include "app/replay/Recording.h"

namespace app {

class RecordingReader {
public:
    // Throws std::runtime_error("recording FILE: what was wrong (at byte N)").
    static Recording Read(const std::filesystem::path& file);
    // The same over bytes already in memory; `name` stands for the file in the message.
    static Recording Parse(std::string_view bytes, std::string_view name);
};

}  // namespace app
