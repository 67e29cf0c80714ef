// What a hit looks like in the window, from screenshots of map 1 with a lone enemy spawned on
// it: its body turns lighter for a few frames and its damage number shows above it.

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "helpers/Picture.h"
#include "platform/math/Math.h"

namespace {

namespace fs = std::filesystem;
using testhelpers::Picture;
using testhelpers::ReadPng;
using platform::Quat;
using platform::Vec3;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kShotFrame = 30;
const Vec3 kEnemyAt{4, 0, 4};  // open floor in the level camera's view, away from the hero



// How many pixels of the square round (x, y) are clearly lighter in `b` than in `a`.
int PixelsLighter(const Picture& a, const Picture& b, int x, int y, int r) {
    int n = 0;
    for (int py = y - r; py <= y + r; ++py)
        for (int px = x - r; px <= x + r; ++px) {
            const unsigned char *p = a.at(px, py), *q = b.at(px, py);
            if ((q[0] + q[1] + q[2]) - (p[0] + p[1] + p[2]) > 120) ++n;
        }
    return n;
}

class FeedbackWindow : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("arena-feel-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The level camera stands where its template puts it while the hero stands at the origin.
        const nlohmann::json rig =
            nlohmann::json::parse(std::ifstream(fs::path(ARENA_TEST_ASSETS) / "templates" / "CameraRig.json"));
        eye = {rig["position"][0].get<float>(), rig["position"][1].get<float>(), rig["position"][2].get<float>()};
        turn = Quat::Euler(rig["rotation"][0].get<float>(), rig["rotation"][1].get<float>(), rig["rotation"][2].get<float>());
        fov = rig["components"][0]["fieldOfView"].get<float>();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Map 1 with the enemy spawned at the second frame and, unless `hitFrame` is 0, hit for 12
    // at that frame; the screenshot is of frame kShotFrame.
    Picture Shot(const std::string& name, int hitFrame) {
        const fs::path script = folder / (name + ".txt"), png = folder / (name + ".png");
        std::ofstream s(script);
        s << "1 console load 1\n";  // the game starts on the home screen
        s << "2 console spawn Enemy_Goon " << kEnemyAt.x << " " << kEnemyAt.z << "\n";
        if (hitFrame > 0) s << hitFrame << " console call Enemy.DoDamage 12\n";
        s.close();
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ARENA_BINARY) +
                                    "' --assets '" ARENA_TEST_ASSETS "' --data-dir '" + (folder / "data").string() +
                                    "' --seed 1 --scene 1 --frames " + std::to_string(kShotFrame) +
                                    " --input-script '" + script.string() + "' --screenshot '" + png.string() +
                                    "' </dev/null >'" + (folder / "out.txt").string() + "' 2>'" +
                                    (folder / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        std::stringstream err;
        err << std::ifstream(folder / "err.txt").rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.str();
        return ReadPng(png);
    }

    // Where the level camera puts a world point, in window pixels (y down).
    void Project(Vec3 world, int& x, int& y) const {
        const Vec3 v = turn.Inverse() * (world - eye);
        const float t = std::tan(fov * platform::kDegToRad / 2);
        x = static_cast<int>((v.x / (v.z * t * kWidth / kHeight) + 1) / 2 * kWidth);
        y = static_cast<int>((1 - v.y / (v.z * t)) / 2 * kHeight);
    }

    fs::path folder;
    Vec3 eye;
    Quat turn;
    float fov = 60;
};

TEST_F(FeedbackWindow, AHitLightensTheTargetForAFewFramesAndShowsItsNumberAboveIt) {
    const Picture none = Shot("none", 0), just = Shot("just", kShotFrame - 1), later = Shot("later", 5);
    ASSERT_EQ(none.width, kWidth);
    ASSERT_EQ(just.width, kWidth);
    ASSERT_EQ(later.width, kWidth);

    int bx = 0, by = 0, nx = 0, ny = 0, fx = 0, fy = 0;
    Project(kEnemyAt + Vec3{0, 1, 0}, bx, by);    // the middle of its body
    Project(kEnemyAt + Vec3{0, 2.6f, 0}, nx, ny);  // just over its head, where the number starts
    Project(kEnemyAt + Vec3{0, 1, -3}, fx, fy);    // open floor beside it
    constexpr int kBody = 6;
    EXPECT_GT(just.Lightness(bx, by, kBody), none.Lightness(bx, by, kBody) + 20) << "body at " << bx << ", " << by;
    EXPECT_NEAR(later.Lightness(bx, by, kBody), none.Lightness(bx, by, kBody), 3) << "25 frames after the hit";

    EXPECT_GT(PixelsLighter(none, just, nx, ny - 10, 24), 40) << "number over " << nx << ", " << ny;
    EXPECT_EQ(PixelsLighter(none, just, fx, fy, 24), 0) << "floor at " << fx << ", " << fy;
    EXPECT_LT(ny, by);
}

}  // namespace
