// The windowed `arena` run as a process on SDL's offscreen driver (Mesa's software GL, no
// display needed): what it draws is checked at the pixels where the scene puts things, and
// scripted input goes through the window's own event handling.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "helpers/Picture.h"  // before the decoder's implementation, which is compiled here once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/math/Math.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using testhelpers::Picture;
using testhelpers::ReadPng;
using platform::Quat;
using platform::Vec3;

constexpr int kWidth = 1280, kHeight = 720;
const Vec3 kEye{0, 10, -10};
constexpr float kPitch = 45, kFov = 60;

// A floor, one box, a small ball (drawn as a point), a bar outside any canvas above an object
// whose look shows a world bar (a boss's health), a title text, a bar, a button that empties
// the bar, and a joystick area over the left half: every kind of thing the checks look at,
// placed where the maths is easy.
const char* kScene = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "Collider", "shape": "Box", "size": [40, 1, 40]},
                  {"type": "Look", "floor": true, "color": [0.34, 0.42, 0.36]}]},
  {"name": "Marker", "static": true, "position": [0, 1, 0],
   "components": [{"type": "Collider", "shape": "Box", "size": [2, 2, 2]}]},
  {"name": "Ball", "static": true, "position": [-5, 0.4, 3],
   "components": [{"type": "Collider", "shape": "Sphere", "radius": 0.4}]},
  {"name": "Chief", "position": [5, 0, 3], "components": [{"type": "Look", "worldBar": true}], "children": [
    {"name": "HpBar", "position": [0, 3, 0],
     "components": [{"type": "Bar", "color": "#00FF00FF", "backgroundColor": "#FF0000FF"}]}]},
  {"name": "Main Camera", "position": [0, 10, -10], "rotation": [45, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 200}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "title", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -40], "sizeDelta": [600, 100]},
      {"type": "Text", "text": "关卡一", "fontSize": 80, "alignment": "MiddleCenter"}]},
    {"name": "stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "Joystick", "background": "stick/Ring", "handle": "stick/Ring/Knob"}],
     "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [240, 240]},
                                                  {"type": "Image", "color": [1, 1, 1, 0.4]}],
                   "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                                                {"type": "Image", "color": [1, 1, 1, 0.8]}]}]}]},
    {"name": "health", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [40, 40], "sizeDelta": [300, 30]},
      {"type": "Bar", "color": "#00FF00FF", "backgroundColor": "#FF0000FF"}]},
    {"name": "empty", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "anchoredPosition": [-40, 40], "sizeDelta": [200, 80]},
      {"type": "Image", "color": "#3366CCFF"},
      {"type": "Button", "onClick": [{"operation": "Bar.SetFill", "argument": "0", "target": "health"}]}]}
  ]}
]})";



// Where the scene's camera puts a world point, in window pixels (y down).
void Project(Vec3 world, int& x, int& y) {
    const Vec3 v = Quat::Euler(kPitch, 0, 0).Inverse() * (world - kEye);
    const float t = std::tan(kFov * platform::kDegToRad / 2);
    const float nx = v.x / (v.z * t * kWidth / kHeight), ny = v.y / (v.z * t);
    x = static_cast<int>((nx + 1) / 2 * kWidth);
    y = static_cast<int>((1 - ny) / 2 * kHeight);
}

// Where a camera at `eye`, turned by `rotation`, with a vertical field of view of `fov` degrees,
// puts a world point, in window pixels (y down).
void ProjectFrom(Vec3 eye, Quat rotation, float fov, Vec3 world, int& x, int& y) {
    const Vec3 v = rotation.Inverse() * (world - eye);
    const float t = std::tan(fov * platform::kDegToRad / 2);
    const float nx = v.x / (v.z * t * kWidth / kHeight), ny = v.y / (v.z * t);
    x = static_cast<int>((nx + 1) / 2 * kWidth);
    y = static_cast<int>((1 - ny) / 2 * kHeight);
}

int Difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// How many pixels of the square of half-side `r` round (x, y) differ clearly between two pictures.
int PixelsThatDiffer(const Picture& a, const Picture& b, int x, int y, int r) {
    int n = 0;
    for (int py = std::max(0, y - r); py <= std::min(a.height - 1, y + r); ++py)
        for (int px = std::max(0, x - r); px <= std::min(a.width - 1, x + r); ++px)
            if (Difference(a.at(px, py), b.at(px, py)) > 60) ++n;
    return n;
}

class Windowed : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("arena-window-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "assets" / "scenes");
        // The fixture's scene is its home scene, so that the start-up guard leaves it in place.
        std::ofstream(folder / "assets" / "scenes" / "0.json") << kScene;
        std::ofstream(folder / "map1.txt") << "load 1\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the windowed game on the fixture's scene, or on map 1 of other content (reached from
    // its home screen with `load 1` before the first frame); returns the exit code, with stdout
    // and stderr.
    int Arena(const std::string& arguments, std::string& out, std::string& err, const std::string& driver = "offscreen",
              const fs::path& assets = {}) {
        const fs::path o = folder / "out.txt", e = folder / "err.txt";
        const std::string onMap = assets.empty() ? "" : " --script '" + (folder / "map1.txt").string() + "'";
        const std::string command = "SDL_VIDEODRIVER=" + driver + " SDL_AUDIODRIVER=dummy '" + ARENA_BINARY +
                                    "' --assets '" + (assets.empty() ? folder / "assets" : assets).string() +
                                    "' --data-dir '" +
                                    (folder / "data").string() + "' --seed 1" + onMap + " " + arguments + " </dev/null >'" +
                                    o.string() + "' 2>'" + e.string() + "'";
        const int status = std::system(command.c_str());
        std::stringstream so, se;
        so << std::ifstream(o).rdbuf();
        se << std::ifstream(e).rdbuf();
        out = so.str(), err = se.str();
        if (!onMap.empty()) out.erase(0, out.find('\n') + 1);  // the answer of `load 1`
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

TEST_F(Windowed, TheScreenshotShowsTheFloorTheObjectsTheWorldBarAndTheTextWhereTheSceneCameraPutsThem) {
    std::string out, err;
    const fs::path png = folder / "shot.png";
    ASSERT_EQ(Arena("--frames 3 --screenshot '" + png.string() + "'", out, err), 0) << err;
    const Picture p = ReadPng(png);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);

    int fx = 0, fy = 0, mx = 0, my = 0;
    Project({7, 0, 6}, fx, fy);  // open floor, clear of the box and its shadow
    Project({0, 1, 0}, mx, my);  // the box's centre
    const unsigned char* floor = p.at(fx, fy);
    EXPECT_GT(floor[1], floor[0]) << "the floor is green-grey";
    EXPECT_GT(floor[1], floor[2]);
    const unsigned char* sky = p.at(5, 5);  // above the floor's far edge: the clear colour
    EXPECT_GT(Difference(floor, sky), 30);
    EXPECT_GT(Difference(p.at(mx, my), floor), 40) << "something other than floor where the box stands";
    int bx = 0, by = 0;
    Project({-5, 0.4f, 3}, bx, by);
    EXPECT_GT(Difference(p.at(bx, by), floor), 40) << "the ball where it lies";
    int rx = 0, ry = 0;  // two floor points off the grid lines, one just past the ball
    Project({-5.5f, 0, 4.5f}, bx, by);
    Project({-2.5f, 0, 4.5f}, rx, ry);
    EXPECT_LT(Difference(p.at(bx, by), p.at(rx, ry)), 20) << "floor just past the ball, which is no wider than it is";

    // The bar outside the canvas is drawn at its object, full: its fill colour there, and not
    // a metre lower.
    int hx = 0, hy = 0, lx = 0, ly = 0;
    Project({5, 3, 3}, hx, hy);
    Project({5, 2, 3}, lx, ly);
    const unsigned char* hp = p.at(hx, hy);
    EXPECT_GT(hp[1], 200);
    EXPECT_LT(hp[0], 60);
    EXPECT_LT(p.at(lx, ly)[1] - p.at(lx, ly)[0], 100) << "no bar a metre below its object";

    // The title's rectangle: 600 × 100 reference pixels, 40 below the top, centred.
    int bright = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 340; x < 940; ++x)
            if (const unsigned char* c = p.at(x, y); c[0] > 200 && c[1] > 200 && c[2] > 200) ++bright;
    EXPECT_GT(bright, 300) << "white glyph pixels in the title's rectangle";
    EXPECT_LT(bright, 600 * 100 / 2) << "glyphs, not a filled box";

    const unsigned char* bar = p.at(190, 665);  // the health bar, full: its fill colour
    EXPECT_GT(bar[1], 200);
    EXPECT_LT(bar[0], 60);
    EXPECT_THAT(err, HasSubstr("draw calls"));
}

TEST_F(Windowed, ADragInTheJoystickAreaHoldsTheStickAndAClickOnAButtonCallsItsOperation) {
    const fs::path script = folder / "input.txt";
    std::ofstream(script) << "# drag in the left half, then a click on the button\n"
                             "2 mouse down 300 400\n"
                             "3 mouse move 380 400\n"
                             "5 console find Ring\n"
                             "6 mouse up 380 400\n"
                             "8 console find Ring\n"
                             "9 mouse down 1140 640\n"
                             "10 mouse up 1140 640\n";
    std::string out, err;
    const fs::path png = folder / "after.png";
    ASSERT_EQ(Arena("--frames 12 --screenshot '" + png.string() + "' --input-script '" + script.string() + "'", out, err), 0)
        << err;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << out << err;
    EXPECT_THAT(lines[0], HasSubstr(R"("active":true)")) << "the ring shows while the stick is held";
    EXPECT_THAT(lines[1], HasSubstr(R"("active":false)")) << "and hides on release";

    const Picture p = ReadPng(png);
    ASSERT_EQ(p.width, kWidth);
    const unsigned char* bar = p.at(190, 665);  // emptied by the button: its background colour
    EXPECT_GT(bar[0], 200);
    EXPECT_LT(bar[1], 60);
}

TEST_F(Windowed, OnMapOneATapStartsTheRoundAndADragUpTheScreenRunsTheHeroThatWay) {
    const fs::path script = folder / "input.txt";
    std::ofstream script_file(script);
    script_file << "2 mouse down 640 300\n3 mouse up 640 300\n"  // the tap on the start overlay
                   "5 console find Hero\n"
                   "6 mouse down 300 500\n";
    for (int frame = 7; frame < 40; ++frame) script_file << frame << " mouse move 300 380\n";
    script_file << "40 console find Hero\n41 mouse up 300 380\n";
    script_file.close();
    std::string out, err;
    ASSERT_EQ(Arena("--frames 42 --input-script '" + script.string() + "'", out, err, "offscreen", ARENA_TEST_ASSETS), 0)
        << err;
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) found.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(found.size(), 2u) << out << err;
    const auto& before = found[0]["value"]["position"];
    const auto& after = found[1]["value"]["position"];
    // Screen-up is world -x on this camera: the hero ran up the screen, and hardly sideways.
    EXPECT_LT(after[0].get<float>(), before[0].get<float>() - 1.0f) << out;
    EXPECT_NEAR(after[2].get<float>(), before[2].get<float>(), 0.5f) << out;
}

TEST_F(Windowed, AnInputScriptPointOutsideTheWindowIsRefusedWithItsLine) {
    struct Case {
        std::string line;
        bool refused;
    };
    const Case cases[] = {
        {"2 mouse down 1e30 400", true},    // no whole pixel holds it
        {"2 mouse move -1 400", true},
        {"2 mouse up 1281 720", true},
        {"2 touch down 1 640 721", true},   // past the bottom edge: a touch beyond 1
        {"2 touch move 1 -0.5 10", true},
        {"2 mouse move 1280 720", false},   // the window's edges are in it
        {"2 touch down 1 0 0", false},
    };
    for (const Case& c : cases) {
        const fs::path script = folder / "input.txt";
        std::ofstream(script) << "# one line\n" << c.line << "\n";
        std::string out, err;
        const int code = Arena("--frames 3 --input-script '" + script.string() + "'", out, err);
        if (!c.refused) {
            EXPECT_EQ(code, 0) << c.line << ": " << err;
            continue;
        }
        EXPECT_NE(code, 0) << c.line;
        EXPECT_THAT(err, HasSubstr(script.string() + ":2: X and Y are window pixels")) << c.line;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
}

TEST_F(Windowed, AStartWithoutAWindowOrAFontIsOneLineAndANonZeroExit) {
    struct Case {
        std::string arguments, driver, named;
    };
    const Case cases[] = {
        {"--frames 1", "no-such-driver", "--headless"},
        {"--frames 1 --font /nonexistent/font.ttf", "offscreen", "/nonexistent/font.ttf"},
        {"--frames 1 --input-script /nonexistent/input.txt", "offscreen", "/nonexistent/input.txt"},
        {"--screenshot x.png", "offscreen", "--frames"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_NE(Arena(c.arguments, out, err, c.driver), 0) << c.arguments;
        EXPECT_THAT(err, HasSubstr(c.named)) << c.arguments;
        std::string last = err.substr(err.find_last_of('\n', err.size() - 2) + 1);
        EXPECT_THAT(last, HasSubstr("arena: ")) << "the reason is the last line: " << err;
    }
}

// Map 1 before its round starts, once as shipped with a heal pickup spawned, once from a copy of
// the content without its turrets and with no pickup: the two pictures differ where the scene's
// camera puts the turrets and the pickup, and nowhere else on the open floor.
TEST_F(Windowed, OnMapOneThePickupsAndTurretsAreDrawnWhereTheScenePutsThem) {
    const fs::path bare = folder / "bare";
    fs::copy(ARENA_TEST_ASSETS, bare, fs::copy_options::recursive);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(bare / "scenes" / "1.json"));
    const std::vector<std::string> turrets{"TurretMachineGun", "TurretRaketa", "TurretLaser", "TurretTank"};
    std::vector<Vec3> turretAt;
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end();) {
        const std::string name = it->value("name", "");
        if (std::find(turrets.begin(), turrets.end(), name) == turrets.end()) { ++it; continue; }
        const auto& p = (*it)["position"];
        turretAt.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        it = objects.erase(it);
    }
    ASSERT_EQ(turretAt.size(), turrets.size());
    std::ofstream(bare / "scenes" / "1.json") << scene.dump();

    const fs::path script = folder / "pickup.txt";
    std::ofstream(script) << "1 console spawn Boost_Heal 4 4\n";
    const fs::path shipped = folder / "shipped.png", without = folder / "without.png";
    std::string out, err;
    ASSERT_EQ(Arena("--frames 20 --input-script '" + script.string() + "' --screenshot '" + shipped.string() + "'", out,
                    err, "offscreen", ARENA_TEST_ASSETS), 0) << err;
    ASSERT_EQ(Arena("--frames 20 --screenshot '" + without.string() + "'", out, err, "offscreen", bare), 0) << err;
    const Picture a = ReadPng(shipped), b = ReadPng(without);
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(b.width, kWidth);

    // The level camera stands where its template puts it: the hero starts at the origin.
    const nlohmann::json rig = nlohmann::json::parse(std::ifstream(fs::path(ARENA_TEST_ASSETS) / "templates" / "CameraRig.json"));
    const Vec3 eye{rig["position"][0].get<float>(), rig["position"][1].get<float>(), rig["position"][2].get<float>()};
    const Quat turn = Quat::Euler(rig["rotation"][0].get<float>(), rig["rotation"][1].get<float>(), rig["rotation"][2].get<float>());
    const float fov = rig["components"][0]["fieldOfView"].get<float>();
    int x = 0, y = 0;
    for (size_t k = 0; k < turrets.size(); ++k) {
        ProjectFrom(eye, turn, fov, turretAt[k] + Vec3{0, 0.5f, 0}, x, y);
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;  // outside this camera's view
        EXPECT_GT(PixelsThatDiffer(a, b, x, y, 12), 40) << turrets[k] << " at pixel " << x << ", " << y;
    }
    ProjectFrom(eye, turn, fov, {4, 0.6f, 4}, x, y);
    EXPECT_GT(PixelsThatDiffer(a, b, x, y, 14), 20) << "the heal pickup at pixel " << x << ", " << y;
    ProjectFrom(eye, turn, fov, {-4, 0, 8}, x, y);
    EXPECT_EQ(PixelsThatDiffer(a, b, x, y, 12), 0) << "open floor at pixel " << x << ", " << y;
}

}  // namespace

namespace {

// Mid-round on map 1, the window loses its focus or the app goes to the background: the pause
// pop-up opens and game time stands still until the player closes it, however long it waits.
TEST_F(Windowed, LosingFocusMidRoundShowsThePausePopupAndTimeStandsStillUntilItIsClosed) {
    for (const std::string event : {"focus lost", "background"}) {
        const fs::path script = folder / "input.txt";
        std::ofstream(script) << "2 mouse down 640 300\n3 mouse up 640 300\n"  // the tap that starts the round
                                 "10 " << event << "\n"
                                 "12 console get UIManager.PlayGame\n"
                                 "12 console find popSuspend\n"
                                 "12 console get time.time\n"
                                 "60 console get time.time\n"
                                 "60 console find popSuspend\n"
                                 "61 console press continueButton\n"
                                 "70 console get time.time\n";
        std::string out, err;
        ASSERT_EQ(Arena("--frames 72 --input-script '" + script.string() + "'", out, err, "offscreen", ARENA_TEST_ASSETS), 0)
            << err;
        std::vector<nlohmann::json> a;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) a.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(a.size(), 7u) << event << ": " << out << err;
        EXPECT_EQ(a[0]["value"], true) << event << ": the round was being played";
        EXPECT_EQ(a[1]["value"]["active"], true) << event << ": the pause pop-up shows";
        EXPECT_EQ(a[3], a[2]) << event << ": no game time passes in 48 frames";
        EXPECT_EQ(a[4]["value"]["active"], true) << event << ": and the pop-up never closes by itself";
        EXPECT_GT(a[6]["value"].get<double>(), a[3]["value"].get<double>() + 0.1) << event << ": closed, time runs again";
    }
}

}  // namespace

namespace {

// On a phone-sized window whose display hides 60 pixels at each side, the bottom corners'
// widgets stand inside the safe area: nothing of them under the insets.
TEST_F(Windowed, OnAPhoneSizedWindowTheWidgetsKeepInsideTheSafeArea) {
    std::string out, err;
    const fs::path png = folder / "phone.png";
    ASSERT_EQ(Arena("--frames 2 --width 844 --height 390 --safe-area 60,0,60,0 --screenshot '" + png.string() + "'", out,
                    err), 0) << err;
    const Picture p = ReadPng(png);
    ASSERT_EQ(p.width, 844);
    const float scale = 390.0f / 720;
    const int barY = 390 - static_cast<int>(55 * scale);  // the middle of the health bar's height
    const auto green = [](const unsigned char* c) { return c[1] > 200 && c[0] < 60; };
    EXPECT_FALSE(green(p.at(50, barY))) << "nothing of the health bar under the left inset";
    EXPECT_TRUE(green(p.at(60 + static_cast<int>(60 * scale), barY))) << "the bar starts 40 units inside the safe area";
    const auto blue = [](const unsigned char* c) { return c[2] > 150 && c[0] < 90; };
    const int buttonY = 390 - static_cast<int>(80 * scale);
    EXPECT_FALSE(blue(p.at(844 - 55, buttonY))) << "nothing of the corner button under the right inset";
    EXPECT_TRUE(blue(p.at(844 - 60 - static_cast<int>(100 * scale), buttonY)));
}

}  // namespace

namespace {

// A controller alone: the d-pad shows the focus on the screen's button, drawn as a yellow frame
// round it, and A presses it (the button empties the bar).
TEST_F(Windowed, ADPadPushShowsTheFocusFrameAndTheControllersAPressesTheFocusedButton) {
    std::ofstream(folder / "assets" / "scenes" / "0.json") << R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "health", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [40, 40], "sizeDelta": [300, 30]},
          {"type": "Bar", "color": "#00FF00FF", "backgroundColor": "#FF0000FF"}]},
        {"name": "empty", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [200, 80]},
          {"type": "Image", "color": "#3366CCFF"},
          {"type": "Button", "onClick": [{"operation": "Bar.SetFill", "argument": "0", "target": "health"}]}]}]}]})";
    const fs::path script = folder / "pad.txt";
    std::ofstream(script) << "2 pad dpdown down\n3 pad dpdown up\n";
    std::ofstream(folder / "press.txt") << "2 pad dpdown down\n3 pad dpdown up\n5 pad a down\n6 pad a up\n";
    std::string out, err;
    const fs::path focused = folder / "focused.png", pressed = folder / "pressed.png";
    ASSERT_EQ(Arena("--frames 4 --screenshot '" + focused.string() + "' --input-script '" + script.string() + "'", out, err), 0)
        << err;
    ASSERT_EQ(Arena("--frames 8 --screenshot '" + pressed.string() + "' --input-script '" + (folder / "press.txt").string() + "'",
                    out, err), 0) << err;
    const Picture f = ReadPng(focused), p = ReadPng(pressed);
    ASSERT_EQ(f.width, kWidth);
    ASSERT_EQ(p.width, kWidth);
    const unsigned char* frame = f.at(640, 360 - 40 - 7);  // just above the button's top edge
    EXPECT_GT(frame[0], 200) << "a yellow frame round the focused button";
    EXPECT_GT(frame[1], 180);
    EXPECT_LT(frame[2], 100);
    EXPECT_GT(f.at(190, 665)[1], 200) << "moving the focus pressed nothing: the bar is full";
    EXPECT_GT(p.at(190, 665)[0], 200) << "A pressed the button: the bar is empty";
    EXPECT_LT(p.at(190, 665)[1], 60);
}

}  // namespace
