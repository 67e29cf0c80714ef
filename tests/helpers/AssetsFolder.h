#pragma once
// A throw-away assets folder made of some shipped files as they stand and a scene written by
// the test, for tests that place shipped templates the way a map scene would.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "helpers/TempFolder.h"

namespace testhelpers {

class AssetsFolder : public TempFolder {
public:
    explicit AssetsFolder(std::string_view prefix) : TempFolder(prefix) {
        for (const char* sub : {"records", "templates", "scenes"}) std::filesystem::create_directories(*this / sub);
    }

    // templates/<name>.json of the shipped assets.
    void CopyTemplate(std::string_view name) { Copy("templates", std::string(name) + ".json"); }
    // Every shipped template whose name starts with `prefix`.
    void CopyTemplatesStartingWith(std::string_view prefix) {
        for (const auto& entry : std::filesystem::directory_iterator(Shipped() / "templates"))
            if (entry.path().filename().string().starts_with(prefix))
                Copy("templates", entry.path().filename().string());
    }
    // records/<file> of the shipped assets.
    void CopyRecords(std::string_view file) { Copy("records", std::string(file)); }
    void WriteScene(int sceneNumber, std::string_view json) {
        std::ofstream(*this / "scenes" / (std::to_string(sceneNumber) + ".json")) << json;
    }

private:
    static std::filesystem::path Shipped() { return ARENA_TEST_ASSETS; }
    void Copy(const char* sub, const std::string& file) {
        std::filesystem::copy_file(Shipped() / sub / file, *this / sub / file);
    }
};

}  // namespace testhelpers
