/*
 * Hands the process to app::App::Main; when ARENA_WINDOWED is defined it also passes a callback
 * that copies the command line's window options and runs WindowApp.
 */
#include "app/App.h"

#ifdef ARENA_WINDOWED
#include <iostream>

#include "app/CommandLine.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/window/WindowApp.h"
#include "platform/scene/World.h"

int main(int argc, char** argv) {
    return app::App::Main(argc, argv, [](app::Console& console, platform::World& world, const app::CommandLine& c,
                                          const platform::Files& files, const app::App::ReplaySteps& replaySteps) {
        app::WindowOptions o;
        o.width = c.width, o.height = c.height, o.font = c.font, o.screenshot = c.screenshot, o.frames = c.frames;
        o.inputScript = c.inputScript, o.benchEnemies = c.benchEnemies, o.files = files;
        o.benchScene = c.scene.value_or(1), o.safeArea = c.safeArea;
        o.replaySteps = replaySteps;
        // The bot takes its seed from the world's, so the same seed gives it the same start. The
        // beforeStep callback refers to it, so it must stay alive until Run returns.
        app::AutoplayBot bot(world.random().seed());
        if (c.autoplay) o.beforeStep = [&bot, &world](double dt) { bot.BeforeStep(world, dt); };
        return app::WindowApp::Run(console, world, o, std::cout, std::cerr);
    });
}
#else
int main(int argc, char** argv) { return app::App::Main(argc, argv); }
#endif
