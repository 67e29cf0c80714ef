#include "app/web/WebStorage.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace app {

WebStorage::WebStorage(std::filesystem::path settingsFile) {
    const std::string base = settingsFile.string();
    _files = {settingsFile, base + "-journal", base + "-wal"};
    _seen = Look();
}

std::vector<int64_t> WebStorage::Look() const {
    std::vector<int64_t> look;
    for (const auto& f : _files) {
        struct stat s {};
        const bool there = ::stat(f.c_str(), &s) == 0;
        look.push_back(there ? static_cast<int64_t>(s.st_size) : -1);
        look.push_back(there ? static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec : -1);
    }
    return look;
}

void WebStorage::AfterFrame() {
    std::vector<int64_t> now = Look();
    if (now == _seen) return;
    _seen = std::move(now);
    // page.js keeps one write in flight and queues one more behind it, so that the last flush
    // always reaches the browser's storage.
    EM_ASM({ if (Module.arenaPersist) Module.arenaPersist(); });
}

}  // namespace app
