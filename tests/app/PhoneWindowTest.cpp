// The home screen and a finish panel drawn by the real window at a landscape phone's 844 x 390:
// every control the player can press lies inside the window where the layout puts it, drawn in
// its own colour, and its label is drawn, at 12 pixels or more.

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/Picture.h"
#include "helpers/LevelWorld.h"
#include "helpers/TempFolder.h"
#include "platform/io/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using testhelpers::Picture;
using testhelpers::ReadPng;
// Checks each screen from two sides: the game binary plays an input script and saves a screenshot,
// while a LevelWorld in this process is brought to the same state. The in-process layout says
// where each button and label should be, and the screenshot's pixels at those places say whether
// it was drawn there. The two sides share nothing but the window size and the state they reach, so
// a screen's script and its setup function must be changed together.
constexpr int kWidth = 844, kHeight = 390;



// How many pixels of the layout rectangle `r` (y up from the bottom) lie within a small
// distance of `c`.
int PixelsOfColour(const Picture& p, const platform::Rect& r, platform::Color c) {
    // Colour channels run from 0 to 1 and the picture's bytes from 0 to 255, so 0.4 becomes 102.
    const int want[3] = {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                         static_cast<int>(std::lround(c.b * 255))};
    int n = 0;
    // Rounding up at the low edge and down at the high one skips partly covered pixels: an edge
    // pair of 10.3 and 20.7 visits 11 to 19.
    for (int y = static_cast<int>(std::ceil(r.min.y)); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(std::ceil(r.min.x)); x < static_cast<int>(r.max.x); ++x) {
            // The picture's rows run from the top, so the layout's y is flipped: in a picture 390
            // high, y 0 reads row 389.
            const unsigned char* px = p.rgb.data() + (static_cast<size_t>(p.height - 1 - y) * p.width + x) * 3;
            // The three channel differences are summed: 19 off in each gives 57 and counts, 20 off
            // in each gives 60 and does not.
            if (std::abs(px[0] - want[0]) + std::abs(px[1] - want[1]) + std::abs(px[2] - want[2]) < 60) ++n;
        }
    return n;
}

struct Screen {
    std::string name;
    // Loaded in process only; the window gets to its map through the script's load line, as the
    // command passes no scene.
    int scene;
    std::string input;                                  // the window's input script
    int frames;                                         // the screenshot's frame
    std::function<void(testhelpers::LevelWorld&)> set;  // the same state, laid out in process
    std::string panel;                                  // only the controls under it; empty: all
};

TEST(PhoneWindow, TheHomeScreenAndTheFinishPanelsKeepEveryControlInsideTheWindowAndReadable) {
    auto clickGuide = [](testhelpers::LevelWorld& level) {
        for (const char* b : {"btn1", "btn2"}) level.world.Find(b)->GetComponent<platform::Button>()->Click();
    };
    auto show = [](std::vector<std::string> names) {
        // The names are captured by value because the returned function runs long after this call
        // has ended.
        return [names](testhelpers::LevelWorld& level) {
            for (const std::string& n : names) level.world.Find(n)->SetActive(true);
        };
    };
    const std::vector<Screen> screens = {
        {"home", 0, "1 console press btn1\n2 console press btn2\n", 6, clickGuide, ""},
        {"lost", 1,
         "1 console load 1\n3 console call UIManager.TapToStart\n5 console call Hero.DoDamage -1000\n"
         "6 console call Hero.DoDamage -1000\n",
         110, show({"finish", "buttonRestart"}), "finish"},
        // The won panel straight from its handler: a first wave takes most of a minute to place.
        {"won", 1, "1 console load 1\n3 console call UIManager.TapToStart\n5 console call UIManager.Next\n", 200,
         show({"win"}), "win"}};

    const testhelpers::TempFolder folder("arena-phone-window");
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const fs::path script = folder / (s.name + ".txt"), png = folder / (s.name + ".png");
        std::ofstream(script) << s.input;
        // Each screen gets its own data folder, so nothing one run saves there reaches the next.
        // The width and height written here must equal kWidth and kHeight.
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(ARENA_BINARY) +
                                    "' --assets '" + ARENA_TEST_ASSETS + "' --data-dir '" + (folder / s.name).string() +
                                    "' --seed 1 --width 844 --height 390 --frames " + std::to_string(s.frames) +
                                    " --input-script '" + script.string() + "' --screenshot '" + png.string() +
                                    "' </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        const Picture picture = ReadPng(png);
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);

        testhelpers::LevelWorld level;
        level.LoadContent();
        level.world.input().SetScreenSize(kWidth, kHeight);
        level.LoadScene(s.scene);
        s.set(level);
        level.Step();
        const platform::SceneObject* panel = s.panel.empty() ? nullptr : level.world.Find(s.panel);
        // Font sizes are in canvas units, and this factor turns them into window pixels: size 24
        // at a scale of 0.5 just meets the limit of 12.
        const float scale = level.world.FindComponent<platform::Canvas>()->scaleFactor();

        std::vector<platform::Button*> buttons;
        level.world.FindComponents(buttons);
        int checked = 0;
        for (const platform::Button* b : buttons) {
            const platform::SceneObject& o = b->object();
            // With a panel named, buttons outside it are skipped; with none, every clickable
            // button is checked.
            if (!b->clickable() || (panel && !o.transform().IsChildOf(panel->transform()))) continue;
            if (&o == panel) continue;  // a whole-screen tap target
            ++checked;
            const platform::Rect r = o.GetComponent<platform::RectTransform>()->screenRect();
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= kWidth && r.max.y <= kHeight) << o.name();
            const auto* image = o.GetComponent<platform::Image>();
            // An image with a sprite need not show its flat colour, so only plain ones are
            // compared. A quarter of the area is enough, since a label may cover part: a 100 by 40
            // button needs more than 1000 matching pixels.
            if (image && image->sprite.empty()) {
                const float area = (r.max.x - r.min.x) * (r.max.y - r.min.y);
                EXPECT_GT(PixelsOfColour(picture, r, image->color), area / 4) << o.name() << " drawn where it is laid out";
            }
            std::vector<platform::Text*> labels;
            for (const platform::Transform* child : o.transform().children())
                if (auto* t = child->object().GetComponent<platform::Text>(); t && child->object().activeInHierarchy())
                    labels.push_back(t);
            for (const platform::Text* t : labels) {
                EXPECT_GE(static_cast<float>(t->fontSize) * scale, 12.0f) << t->object().name();
                const platform::Rect lr = t->object().GetComponent<platform::RectTransform>()->screenRect();
                // Letters fill only a little of their rectangle and their edges blend with what is
                // behind, hence a small fixed count.
                EXPECT_GE(PixelsOfColour(picture, lr, t->color), 15) << t->object().name() << " drawn";
            }
        }
        // Without this, a screen whose controls were all skipped would pass with nothing checked.
        EXPECT_GE(checked, 2);
    }
}

}  // namespace
