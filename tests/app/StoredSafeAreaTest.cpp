// The safe area a player stored: the window keeps the widgets inside it when the command line
// gives none, and an inset given on the command line wins over it.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>


#include "helpers/Picture.h"
#include "helpers/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A green bar in the bottom-left corner of the safe area, on a home scene of its own.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "corner", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [0, 0], "sizeDelta": [200, 60]},
      {"type": "Bar", "color": "#00FF00FF", "backgroundColor": "#00FF00FF"}]}]}]})";

class StoredSafeArea : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "assets" / "scenes");
        std::ofstream(folder / "assets" / "scenes" / "0.json") << kScene;
    }

    int Run(const std::string& arguments) {
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ARENA_BINARY) +
                                    "' --assets '" + (folder / "assets").string() + "' --data-dir '" +
                                    (folder / "data").string() + "' --seed 1 " + arguments + " </dev/null >/dev/null 2>'" +
                                    (folder / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Whether the screenshot is green at (x, y), window pixels from the top-left.
    bool GreenAt(const fs::path& png, int x, int y) {
        const testhelpers::Picture picture = testhelpers::ReadPng(png);
        EXPECT_FALSE(picture.rgb.empty()) << png;
        if (picture.rgb.empty()) return false;
        const unsigned char* c = picture.at(x, y);
        return c[1] > 200 && c[0] < 60;
    }

    const testhelpers::TempFolder folder{"arena-stored-safe-area"};
};

TEST_F(StoredSafeArea, TheWindowKeepsTheWidgetsInsideTheStoredInsetsUnlessTheCommandLineGivesSome) {
    std::ofstream(folder / "store.txt") << "store set SafeAreaLeft 120\nstore set SafeAreaBottom 50\nstore flush\n";
    ASSERT_EQ(Run("--headless --script '" + (folder / "store.txt").string() + "'"), 0);

    const fs::path stored = folder / "stored.png", given = folder / "given.png";
    ASSERT_EQ(Run("--frames 2 --screenshot '" + stored.string() + "'"), 0);
    ASSERT_EQ(Run("--frames 2 --safe-area 0,0,0,0 --screenshot '" + given.string() + "'"), 0);
    // The canvas scales by the safe height, 670 of 720 pixels: the bar is 186 by 56 pixels.
    EXPECT_FALSE(GreenAt(stored, 60, 720 - 20)) << "nothing under the stored left inset";
    EXPECT_FALSE(GreenAt(stored, 200, 720 - 20)) << "nor under the bottom one";
    EXPECT_TRUE(GreenAt(stored, 200, 720 - 80)) << "the bar stands in the corner of the safe area";
    EXPECT_TRUE(GreenAt(given, 60, 720 - 20)) << "the command line's none wins over the store";
}

}  // namespace
