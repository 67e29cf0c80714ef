// How the enemy kinds read in the window: each kind alone on a plain stage, drawn from a fixed
// camera, and its shape (the pixels it changes against the empty stage, whatever their colour)
// compared with every other kind's.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/Picture.h"

namespace {

namespace fs = std::filesystem;

// A plain floor and a camera a few metres off, looking down at the origin from the side.
const char* kStage = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "Collider", "shape": "Box", "size": [60, 1, 60]},
                  {"type": "Look", "floor": true, "pattern": "Plain", "color": [0.4, 0.4, 0.4]}]},
  {"name": "Main Camera", "position": [5, 3.2, 0.4], "rotation": [22, -90, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "nearClip": 0.3, "farClip": 100}]}
]})";

// Where a picture differs clearly from the empty stage's.
std::vector<bool> Mask(const fs::path& png, const testhelpers::Picture& empty) {
    const testhelpers::Picture picture = testhelpers::ReadPng(png);
    std::vector<bool> mask;
    if (picture.rgb.empty() || picture.rgb.size() != empty.rgb.size()) return mask;
    const std::vector<unsigned char>& a = picture.rgb;
    const std::vector<unsigned char>& b = empty.rgb;
    mask.resize(a.size() / 3);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = std::abs(a[i * 3] - b[i * 3]) + std::abs(a[i * 3 + 1] - b[i * 3 + 1]) +
                      std::abs(a[i * 3 + 2] - b[i * 3 + 2]) > 45;
    return mask;
}

class LooksWindowed : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("arena-looks-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(ARENA_TEST_ASSETS, folder / "assets", fs::copy_options::recursive);
        std::ofstream(folder / "assets" / "scenes" / "1.json") << kStage;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Draws the stage with `kind` spawned at the origin (none for an empty name); the PNG's path.
    fs::path Shoot(const std::string& kind) {
        const fs::path script = folder / (kind + ".txt"), png = folder / ((kind.empty() ? "empty" : kind) + ".png");
        // The game starts on the home screen; the stage is map 1's scene.
        std::ofstream(script) << "1 console load 1\n" << (kind.empty() ? std::string() : "2 console spawn " + kind + " 0 0\n");
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ARENA_BINARY) +
                                    "' --assets '" + (folder / "assets").string() + "' --data-dir '" +
                                    (folder / "data").string() + "' --seed 1 --scene 1 --frames 40 --input-script '" +
                                    script.string() + "' --screenshot '" + png.string() + "' >/dev/null 2>&1 </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind;
        return png;
    }

    fs::path folder;
};

TEST_F(LooksWindowed, EachEnemyKindsSilhouetteDiffersFromEveryOthers) {
    const std::vector<std::string> kinds{"Enemy_Academic", "Enemy_AcademicImmortal", "Enemy_Goon", "Enemy_Miner",
                                         "Enemy_Operating", "Enemy_Pregnant", "Enemy_Viper"};
    const testhelpers::Picture empty = testhelpers::ReadPng(Shoot(""));
    ASSERT_FALSE(empty.rgb.empty());

    std::vector<std::vector<bool>> masks;
    for (const std::string& kind : kinds) {
        masks.push_back(Mask(Shoot(kind), empty));
        ASSERT_FALSE(masks.back().empty()) << kind;
        int covered = 0;
        for (bool b : masks.back()) covered += b;
        EXPECT_GT(covered, 2000) << kind << " is drawn";
    }
    // Two shapes differ when at least a fifth of what either covers is not covered by the other.
    for (size_t a = 0; a < kinds.size(); ++a)
        for (size_t b = a + 1; b < kinds.size(); ++b) {
            int both = 0, either = 0;
            for (size_t i = 0; i < masks[a].size(); ++i) both += masks[a][i] && masks[b][i], either += masks[a][i] || masks[b][i];
            ASSERT_GT(either, 0);
            EXPECT_GT(1.0 - static_cast<double>(both) / either, 0.2) << kinds[a] << " and " << kinds[b] << " share their shape";
        }
}

}  // namespace
