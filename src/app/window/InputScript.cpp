/*
 * Turns a text file into timed input in two stages. Read parses and checks the whole file up
 * front, building a ready SDL event, a console command or a quit mark for each line it keeps, so a
 * bad line throws before any line is handed out. NextDue then gives the lines out one at a time
 * through a cursor that only moves forward. The window size given to Read bounds the pointer
 * positions and scales touches to fractions.
 */
#include "app/window/InputScript.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/console/Console.h"
#include "app/window/SdlKeys.h"
#include "platform/io/Input.h"

namespace app {

namespace {

// X and Y go into SDL events as whole pixels and touch fractions of the window, so only
// points of the window make sense; a huge number would not even fit a pixel.
bool InWindow(float x, float y, int width, int height) {
    return x >= 0 && x <= static_cast<float>(width) && y >= 0 && y <= static_cast<float>(height);
}

}  // namespace

InputScript InputScript::Read(const std::filesystem::path& file, int width, int height) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read input script " + file.string());
    InputScript script;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        // Skipped lines count too, so the number in an error is the line's place in the file.
        ++number;
        if (Console::IsSkipped(text)) continue;
        std::istringstream words(text);
        Line line;
        std::string verb, what;
        const auto bad = [&](const std::string& why) {
            return std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + why);
        };
        if (!(words >> line.frame) || line.frame < 1) throw bad("a line starts with a frame number from 1");
        words >> verb;
        SDL_Event e{};
        if (verb == "mouse" || verb == "touch") {
            int id = 0;
            float x = 0, y = 0;
            words >> what;
            if (verb == "touch") words >> id;
            // A failed read leaves the stream failed, so this one test also catches a missing
            // down, move or up and a missing touch ID.
            if (!(words >> x >> y)) throw bad("expected " + verb + " down|move|up " + (verb == "touch" ? "ID " : "") + "X Y");
            if (!InWindow(x, y, width, height)) {
                std::ostringstream why;
                why << "X and Y are window pixels, X from 0 to " << width << " and Y from 0 to " << height << ", got "
                    << x << " " << y;
                throw bad(why.str());
            }
            if (verb == "mouse") {
                if (what == "move") {
                    e.type = SDL_MOUSEMOTION;
                    // The cast cuts the fraction off: 10.9 becomes pixel 10.
                    e.motion.x = static_cast<int>(x), e.motion.y = static_cast<int>(y);
                } else if (what == "down" || what == "up") {
                    e.type = what == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.x = static_cast<int>(x), e.button.y = static_cast<int>(y);
                } else {
                    throw bad("mouse down, move or up");
                }
            } else {
                // 0 stands for an unknown word here and is caught by the test below.
                e.type = what == "down" ? SDL_FINGERDOWN : what == "move" ? SDL_FINGERMOTION : what == "up" ? SDL_FINGERUP : 0;
                if (!e.type) throw bad("touch down, move or up");
                e.tfinger.fingerId = id;
                // SDL gives finger positions as fractions of the window: x = 200 in a window 800
                // wide becomes 0.25.
                e.tfinger.x = x / static_cast<float>(width), e.tfinger.y = y / static_cast<float>(height);
            }
            line.event = e;
        } else if (verb == "key") {
            std::string name;
            words >> name >> what;
            const auto key = platform::Input::FindKey(name);
            // Two lookups must succeed: the name has to be a known key, and that key has to have
            // an SDL scancode.
            const auto code = key ? SdlKeys::ScancodeOf(*key) : std::nullopt;
            if (!code || (what != "down" && what != "up")) throw bad("expected key NAME down|up");
            e.type = what == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = *code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(*code);
            line.event = e;
        } else if (verb == "focus") {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            line.event = e;
        } else if (verb == "background") {
            e.type = SDL_APP_WILLENTERBACKGROUND;
            line.event = e;
        } else if (verb == "pad") {
            words >> what;
            std::string state;
            words >> state;
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(what.c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID || (state != "down" && state != "up"))
                throw bad("expected pad BUTTON down|up, BUTTON as SDL names it (a, b, start, dpup, dpdown, dpleft, dpright)");
            e.type = state == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(button);
            line.event = e;
        } else if (verb == "console") {
            std::getline(words, line.console);
            // With nothing but spaces left, find_first_not_of gives npos and the erase empties the
            // text.
            line.console.erase(0, line.console.find_first_not_of(' '));
        } else if (verb == "quit") {
            line.quit = true;
        } else {
            throw bad("unknown verb '" + verb + "' (mouse, touch, key, pad, focus, background, console, quit)");
        }
        script._lines.push_back(std::move(line));
    }
    return script;
}

const InputScript::Line* InputScript::NextDue(int frame) {
    // Only the line at the cursor is looked at, and the lines are not sorted: one for frame 9
    // ahead of one for frame 3 holds it back until 9. A line whose frame has already passed is
    // still due. One call gives one line, so getting all that are due takes repeated calls until
    // null.
    if (_next >= _lines.size() || _lines[_next].frame > frame) return nullptr;
    // The pointer goes into _lines, so it must not outlive the script.
    return &_lines[_next++];
}

}  // namespace app
