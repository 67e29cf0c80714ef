#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes. Names carry the process id and a counter, so parallel test programs and
// several folders in one test never meet.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testhelpers {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "arena-test") {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace testhelpers
