#include "fuzz/ContentFiles.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "data/Content.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScratchAssets.h"
#include "platform/Builtins.h"
#include "platform/io/Log.h"
#include "platform/scene/World.h"

namespace fuzz {

namespace {

constexpr double kStep = 1.0 / 60.0;  // the runner's fixed step, in seconds

void CheckRefusal(const data::ContentError& e, const ScratchAssets& folder) {
    const std::string_view message = e.what();
    if (message.find('\n') != std::string_view::npos) Broken("content error of several lines: " + std::string(message));
    if (message.find(folder.root().generic_string()) == std::string_view::npos)
        Broken("content error naming no file of the folder: " + std::string(message));
}

// A world and content with every game type registered, as the app makes them.
struct Loaded {
    platform::World world;
    data::Content content;
    Loaded() {
        platform::RegisterBuiltins();
        game::RegisterGameTypes(content);
    }
};

// Loads the folder into a fresh world; false when the loader refused it (as it should).
bool LoadFresh(const ScratchAssets& folder) {
    Loaded loaded;
    try {
        loaded.content.Load(folder.root(), loaded.world);
    } catch (const data::ContentError& e) {
        CheckRefusal(e, folder);
        return false;
    }
    return true;
}

std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The loader logs what it skips; a campaign's log would otherwise grow with every input.
platform::LogCapture& QuietLog() {
    static platform::LogCapture capture;
    capture.Drain();
    return capture;
}

}  // namespace

int ContentFiles::RunRecords(const uint8_t* data, size_t size) {
    static const ScratchAssets folder("arena-fuzz-records");
    QuietLog();
    const std::string_view text = Text(data, size);
    const char* replaced = text.find("\"SpawnSO\"") != std::string_view::npos ? "records/Map1.json" : "records/Weapons.json";
    folder.Put(replaced, text);
    LoadFresh(folder);
    folder.Restore(replaced);
    return 0;
}

int ContentFiles::RunTemplate(const uint8_t* data, size_t size) {
    static const ScratchAssets folder("arena-fuzz-templates");
    QuietLog();
    folder.Put("templates/Fuzz.json", Text(data, size));
    LoadFresh(folder);
    return 0;
}

int ContentFiles::RunScene(const uint8_t* data, size_t size) {
    static const ScratchAssets folder("arena-fuzz-scenes");
    // Records and templates are the shipped ones, loaded once: only the scene changes.
    static const std::unique_ptr<Loaded> loaded = [] {
        auto l = std::make_unique<Loaded>();
        l->content.Load(folder.root(), l->world);
        return l;
    }();
    QuietLog();
    folder.Put("scenes/1.json", Text(data, size));
    try {
        loaded->world.LoadSceneNow(1);
    } catch (const data::ContentError& e) {
        CheckRefusal(e, folder);
        return 0;
    }
    loaded->world.Step(kStep);
    return 0;
}

}  // namespace fuzz
