#include "app/App.h"

#ifdef ARENA_WINDOWED
#include <iostream>

#include "app/CommandLine.h"
#include "app/window/WindowApp.h"

int main(int argc, char** argv) {
    return app::App::Main(argc, argv, [](app::Console& console, platform::World& world, const app::CommandLine& c,
                                          const platform::Files& files) {
        app::WindowOptions o;
        o.width = c.width, o.height = c.height, o.font = c.font, o.screenshot = c.screenshot, o.frames = c.frames;
        o.inputScript = c.inputScript, o.benchEnemies = c.benchEnemies, o.benchBullets = c.benchBullets, o.files = files;
        o.benchScene = c.scene.value_or(1), o.safeArea = c.safeArea;
        return app::WindowApp::Run(console, world, o, std::cout, std::cerr);
    });
}
#else
int main(int argc, char** argv) { return app::App::Main(argc, argv); }
#endif
