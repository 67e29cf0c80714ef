/*
 * Makes a uniquely named folder with mkdtemp and deletes it in the destructor.
 */
#include "app/replay/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app {

TemporaryFolder::~TemporaryFolder() {
    if (_path.empty()) return;
    std::error_code ec;
    // The error_code form reports file errors without throwing, and a destructor must not let an
    // exception out.
    std::filesystem::remove_all(_path, ec);
}

const std::filesystem::path& TemporaryFolder::Make() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "arena-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::error_code why(errno, std::generic_category());
        throw std::runtime_error("cannot make a data folder for the replay (" + pattern + "): " + why.message());
    }
    // mkdtemp has replaced the X's in place, so pattern now holds the real path.
    _path = pattern;
    return _path;
}

}  // namespace app
