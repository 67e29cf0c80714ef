/*
 * Makes a uniquely named scratch folder, fills it with the shipped assets, lets single files in it
 * be replaced and put back, and deletes it with the object. The shipped folder is only read, and
 * it is also the source Restore() copies from.
 */
#include "fuzz/ScratchAssets.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

fs::path ScratchAssets::Shipped() { return ARENA_FUZZ_ASSETS; }

fs::path ScratchAssets::FreshFolder(std::string_view prefix) {
    static std::atomic<int> counter{0};
    std::error_code ec;
    // Every input writes a file; tmpfs keeps a campaign of 100,000 off the disk.
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                        : fs::temp_directory_path();
    // Process id and counter keep names apart: two calls with prefix "a" in process 70 give a-70-0
    // and a-70-1.
    fs::path folder = base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder of this name.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

ScratchAssets::ScratchAssets(std::string_view prefix) : _root(FreshFolder(prefix)) {
    fs::copy(Shipped(), _root, fs::copy_options::recursive);
}

ScratchAssets::~ScratchAssets() {
    std::error_code ec;
    fs::remove_all(_root, ec);
}

void ScratchAssets::Put(const fs::path& relative, std::string_view bytes) const { Write(_root / relative, bytes); }

void ScratchAssets::Restore(const fs::path& relative) const {
    std::error_code ec;
    const fs::path shipped = Shipped() / relative;
    // A file that Put() added has no shipped counterpart, so bringing back the start means
    // deleting it.
    if (fs::exists(shipped, ec))
        fs::copy_file(shipped, _root / relative, fs::copy_options::overwrite_existing, ec);
    else
        fs::remove(_root / relative, ec);
}

}  // namespace fuzz
