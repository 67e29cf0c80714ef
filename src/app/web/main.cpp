// The page's entry: the same start-up as the desktop's (App::Main), with the page's front end.
// web/page.js passes the folders, the packed font and the canvas size as arguments.
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/web/WebApp.h"

int main(int argc, char** argv) {
    return app::App::Main(argc, argv, [](app::Console& console, platform::World& world, const app::CommandLine& c,
                                          const platform::Files& files) {
        app::WindowOptions o;
        o.width = c.width, o.height = c.height, o.font = c.font, o.files = files, o.safeArea = c.safeArea;
        return app::WebApp::Run(console, world, o, std::cout, std::cerr);
    });
}
