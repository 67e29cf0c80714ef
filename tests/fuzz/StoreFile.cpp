/*
 * Feeds the input to platform::Store as its settings file and checks what the store does to the
 * bytes and to a value it flushes. One scratch folder serves the whole process and is emptied
 * before each input, so the store finds nothing there but the file just written. A broken promise
 * ends in Broken(), which aborts.
 */
#include "fuzz/StoreFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScratchAssets.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

constexpr int kFlushed = 1234567;  // a value no seed holds

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data folder of this process, emptied for every input.
const fs::path& DataFolder() {
    // Made on the first call; the destructor of this static removes the folder at normal exit.
    static const struct Folder {
        fs::path path = ScratchAssets::FreshFolder("arena-fuzz-store");
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.path, ec)) fs::remove_all(entry.path(), ec);
    return folder.path;
}

}  // namespace

int StoreFile::Run(const uint8_t* data, size_t size) {
    static platform::LogCapture quiet;  // every damaged file logs a line; keep the campaign's memory flat
    const fs::path& folder = DataFolder();
    const fs::path file = folder / platform::Store::kFileName;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    bool persistent = false;
    {
        // The inner block ends this store's life before the file is opened again, so the second
        // read can't be answered by this object.
        platform::Store store(file);
        persistent = store.persistent();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Only the main file is compared with the input, since the input was never written to
            // a -wal or -shm companion.
            const bool mainFileAside = name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
                                       !name.ends_with("-shm");
            if (mainFileAside && ReadAll(entry.path()) != bytes)
                Broken("the settings file was set aside changed: " + name);
        }
        // The answer is dropped: the read is there to run a lookup on whatever the input held.
        store.GetInt("Coin");
        store.SetInt("Coin", kFlushed);
        store.Flush();
    }
    if (persistent) {
        platform::Store reopened(file);
        if (reopened.GetInt("Coin") != kFlushed)
            Broken("a flushed setting was lost: Coin reads " + std::to_string(reopened.GetInt("Coin")));
    }
    quiet.Drain();
    return 0;
}

}  // namespace fuzz
