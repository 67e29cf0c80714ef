#pragma once
// The console line of the window: the backquote key opens it over the game, the
// player types a command, Enter runs it through the console and shows the answer below.
// While it is open the game gets no keys, pointer or touches.

#include <SDL.h>

#include <string>

namespace platform {
class Input;
}
namespace render {
class WidgetRenderer;
}

namespace app {

class Console;

class ConsoleOverlay {
public:
    explicit ConsoleOverlay(Console& console) : _console(console) {}

    bool open() const { return _open; }
    // Opening lets go of every key and finger the game held.
    void Toggle(platform::Input& input);
    // A key going down while open: Escape closes, Backspace takes off one character, Enter
    // runs the line.
    void KeyDown(SDL_Scancode code, platform::Input& input);
    // Typed text while open; the backquote that opened the line is not part of it.
    void Type(const char* text);
    // Over everything else, `width` drawable pixels wide.
    void Draw(render::WidgetRenderer& widgets, int width) const;

private:
    Console& _console;
    bool _open = false;
    std::string _line, _answer;
};

}  // namespace app
