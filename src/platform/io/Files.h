#pragma once
// The two folders the game sees: the read-only assets folder (the installed content) and the
// writable data folder (settings, and StreamingAssets/ for files the game itself writes). The
// app builds one from its command line (--data-dir overrides the user's data folder).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A file that cannot be read or written. The message is one line naming the path and the
// reason: "cannot read <path>: <reason>".
class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& path, std::string_view action, std::string_view reason);
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

class Files {
public:
    static constexpr std::string_view kStreamingAssetsFolder = "StreamingAssets";

    Files(std::filesystem::path assetsDir, std::filesystem::path dataDir);

    const std::filesystem::path& assetsDir() const { return _assetsDir; }
    const std::filesystem::path& dataDir() const { return _dataDir; }
    const std::filesystem::path& streamingAssetsDir() const { return _streamingAssetsDir; }

    // The whole file as bytes. Throws FileError naming the path when it cannot be read.
    static std::string ReadText(const std::filesystem::path& file);

    // Replaces the file so that a crash at any point leaves the old file or the new one:
    // a temporary file in the same folder is written and synced, renamed over the old one,
    // and the folder is synced. Creates missing folders. Throws FileError on failure and
    // leaves no temporary file behind.
    static void WriteAtomic(const std::filesystem::path& file, std::string_view contents);

private:
    std::filesystem::path _assetsDir;
    std::filesystem::path _dataDir;
    std::filesystem::path _streamingAssetsDir;
};

}  // namespace platform
