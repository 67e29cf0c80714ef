#pragma once
// A copy of the shipped assets folder that the content targets write one fuzzed file into,
// made once per process in memory-backed storage where there is some (/dev/shm), removed at
// exit. Put() replaces or adds one file; Restore() brings back what the copy started with.

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchAssets {
public:
    // `prefix` names the folder, so that targets of one process never share one.
    explicit ScratchAssets(std::string_view prefix);
    ~ScratchAssets();
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    const std::filesystem::path& root() const { return _root; }
    // `relative` is inside the folder, e.g. "records/Weapons.json".
    void Put(const std::filesystem::path& relative, std::string_view bytes) const;
    void Restore(const std::filesystem::path& relative) const;

    // The shipped assets folder of this source tree.
    static std::filesystem::path Shipped();
    // A fresh, empty folder for scratch files; memory-backed where the system has one.
    static std::filesystem::path FreshFolder(std::string_view prefix);

private:
    std::filesystem::path _root;
};

}  // namespace fuzz
