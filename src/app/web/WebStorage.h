#pragma once
// The page's data folder is a virtual file system that the page's start-up fills from the
// browser's persistent storage (web/page.js). The settings store writes its SQLite file there as
// on the desktop; after each frame in which one of its files changed (a flush), the folder is
// written back to the browser's storage. A browser that refuses the storage was told so in one
// console line at start-up; the store then works in memory and the game starts from defaults.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

class WebStorage {
public:
    explicit WebStorage(std::filesystem::path settingsFile);

    // Once a frame: writes the folder back when the store's files differ from the last look.
    void AfterFrame();

    // What the files look like now: size and modification time of each, in order.
    std::vector<int64_t> Look() const;

private:
    std::vector<std::filesystem::path> _files;  // the database, its journal and its write-ahead log
    std::vector<int64_t> _seen;
};

}  // namespace app
