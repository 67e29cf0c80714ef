#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when this goes (a replay's data folder, so that it never meets the player's own settings).

#include <filesystem>

namespace app {

class TemporaryFolder {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Makes the folder; throws std::runtime_error with one line when it cannot.
    const std::filesystem::path& Make();
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace app
