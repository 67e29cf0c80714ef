// The HUD's text in the window keeps its authored colour: the wave's title on map 1, once the
// player has tapped to start, at a desktop window's size and a phone's.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/Picture.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool operator<(const Pixel& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// The pixels of the window's `width` × `height` screenshot inside the box, read row by row.
std::vector<Pixel> Shot(const fs::path& folder, int width, int height, int x0, int y0, int x1, int y1) {
    const fs::path script = folder / "tap.txt", png = folder / "shot.png";
    std::ofstream(script) << "1 console load 1\n"  // the game starts on the home screen
                          << "5 mouse down " << width / 2 << " " << height * 3 / 4 << "\n"
                          << "6 mouse up " << width / 2 << " " << height * 3 / 4 << "\n";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ARENA_BINARY) +
                                "' --assets '" ARENA_TEST_ASSETS "' --data-dir '" + (folder / "data").string() +
                                "' --seed 1 --frames 30 --width " + std::to_string(width) + " --height " +
                                std::to_string(height) + " --input-script '" + script.string() + "' --screenshot '" +
                                png.string() + "' </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const testhelpers::Picture picture = testhelpers::ReadPng(png);
    std::vector<Pixel> out;
    if (picture.width != width || picture.height != height) {
        ADD_FAILURE() << "no screenshot of " << width << " x " << height;
        return out;
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            out.push_back({p[0], p[1], p[2]});
        }
    return out;
}

TEST(TextColourWindow, TheWavesTitleReachesItsAuthoredWhiteAcrossMostOfItsStrokes) {
    // The title is white, 40 units high, centred 60 reference units below the top centre, on
    // the floor between two turrets; the box holds its three characters and no turret.
    struct Case { int width, height; double leastFullShare; };
    for (const Case c : {Case{1280, 720, 0.62}, Case{844, 390, 0.38}}) {
        const fs::path folder = fs::temp_directory_path() / ("arena-text-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const double s = c.height / 720.0;
        const std::vector<Pixel> box = Shot(folder, c.width, c.height, static_cast<int>(c.width / 2 - 60 * s),
                                            static_cast<int>(38 * s), static_cast<int>(c.width / 2 + 60 * s),
                                            static_cast<int>(82 * s));
        fs::remove_all(folder);
        ASSERT_FALSE(box.empty());

        std::map<Pixel, int> counts;
        for (const Pixel& p : box) ++counts[p];
        const Pixel floor = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
        // Ink: pixels clearly on their way from the floor to white, measured on the channel
        // that has the farthest to go; full: within a tenth of white.
        const int Pixel::*channel = floor.r <= floor.g && floor.r <= floor.b ? &Pixel::r
                                    : floor.g <= floor.b                     ? &Pixel::g
                                                                             : &Pixel::b;
        int ink = 0, full = 0, brightest = 0;
        for (const Pixel& p : box) {
            const double share = (p.*channel - floor.*channel) / (255.0 - floor.*channel);
            if (share < 0.15) continue;
            ++ink;
            full += share >= 0.9;
            brightest = std::max(brightest, std::min({p.r, p.g, p.b}));
        }
        ASSERT_GT(ink, 50) << c.width << " x " << c.height << ": no title found";
        EXPECT_GE(brightest, 250) << c.width << " x " << c.height;
        EXPECT_GE(static_cast<double>(full) / ink, c.leastFullShare) << c.width << " x " << c.height;
    }
}

}  // namespace
