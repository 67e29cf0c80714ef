#pragma once
// One windowed run: the window, the renderers, sound and rumble, the player's input fed to
// platform::Input, the console line, and the frame loop (World::Step with the real frame
// time, or the console's fixed step for counted runs, then the 3D scene and the widgets).
// WindowApp::Run makes one, opens it, and runs either Loop or the speed run on it.

#include <SDL.h>

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/SafeArea.h"
#include "app/window/ConsoleOverlay.h"
#include "app/window/GlWindow.h"
#include "app/window/TouchSlots.h"
#include "platform/media/Audio.h"

namespace platform {
class Text;
class World;
}
namespace render {
class Font;
class SceneRenderer;
class WidgetRenderer;
}  // namespace render

namespace app {

class Console;
class InputScript;
class SoundMixer;
struct WindowOptions;

class WindowSession {
public:
    WindowSession(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Throws std::runtime_error with a one-line reason (no window, no context, no font).
    void Open();
    // Plays until the window closes, `quit`, or the last of --frames (then the screenshot).
    // Console answers of the script go to `out`. Returns the exit code.
    int Loop(InputScript& script);

    // The parts of a frame, for the speed run.
    void HandleEvents();
    void Step(double dtSeconds);  // the world, then the sounds it asked for
    void Draw();
    void Swap() { _window.Swap(); }
    int drawCalls() const { return _drawCalls; }  // of the last Draw
    int instances() const;                        // 3D instances of the last Draw
    int width() const { return _window.width(); }
    int height() const { return _window.height(); }

private:
    void Handle(const SDL_Event& e);
    // Focus lost, minimised or sent to the background: every key and finger lets go and a
    // round in play pauses.
    void LoseFocus();
    // The window's size and the display's safe area, into the input the canvases lay out by.
    void FeedScreen();
    // On the first frame of each scene, renders the glyphs of the texts it shows at once, on
    // several threads, rather than one by one as the widgets first draw them.
    void PrepareGlyphs();
    // Sleeps out the rest of the frame begun at `frameStart` when the player capped the rate.
    void KeepFrameCap(std::chrono::steady_clock::time_point frameStart);

    Console& _console;
    platform::World& _world;
    const WindowOptions& _options;
    std::ostream& _out;
    GlWindow _window;  // first: the context outlives the renderers
    std::unique_ptr<render::Font> _font;
    std::unique_ptr<render::SceneRenderer> _scene;
    std::unique_ptr<render::WidgetRenderer> _widgets;
    std::unique_ptr<SoundMixer> _sound;
    std::vector<platform::SoundRequest> _soundRequests;  // this frame's, in storage kept from frame to frame
    SDL_GameController* _controller = nullptr;  // closed here
    TouchSlots _touches;
    ConsoleOverlay _consoleLine;
    SafeArea _safeArea;  // read when the window opens
    int _glyphsScene = -2;                 // the scene whose texts PrepareGlyphs last read
    std::vector<platform::Text*> _texts;   // reused by PrepareGlyphs
    std::string _screenText;
    bool _quit = false;
    int _drawCalls = 0;
};

}  // namespace app
