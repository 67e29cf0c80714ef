#pragma once
// The timed input of a windowed run (--input-script). One line each, at frame F (1 = the first
// frame drawn), before that frame's step: either an event goes into SDL's queue (and so
// through the same handling as the player's) or a console line runs and its answer goes to
// standard output.
//   F mouse down|move|up X Y        window pixels, y down, the window's edges included
//   F touch down|move|up ID X Y
//   F key NAME down|up              the console's key names
//   F pad BUTTON down|up            a controller's button by SDL's name (a, b, start, dpup, ...)
//   F focus lost                    the window loses its focus
//   F background                    the app is about to go to the background
//   F console COMMAND...
//   F quit
// Blank lines and comments are skipped as the console skips them.

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

class InputScript {
public:
    struct Line {
        int frame = 0;
        std::optional<SDL_Event> event;
        std::string console;  // empty unless the line is a console line
        bool quit = false;
    };

    // The lines of `file`, for a window of `width` × `height` pixels at start. Throws
    // std::runtime_error "FILE:LINE: what was wrong" for the first bad line.
    static InputScript Read(const std::filesystem::path& file, int width, int height);

    // The next line due by `frame`, in file order, or null when none is; each line once.
    const Line* NextDue(int frame);

private:
    std::vector<Line> _lines;
    size_t _next = 0;
};

}  // namespace app
