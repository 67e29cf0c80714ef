#pragma once
// The keyboard keys the game knows (platform::Input::Key), and the SDL scancode of each.
// Both shift, control and alt keys give the one game key.

#include <SDL.h>

#include <optional>

#include "platform/io/Input.h"

namespace app {

class SdlKeys {
public:
    static std::optional<platform::Input::Key> KeyOf(SDL_Scancode code);
    // A controller's buttons play as keys: A is Enter (confirm), B Escape (back), start the
    // pause key, the d-pad the arrows. Other buttons play nothing.
    static std::optional<platform::Input::Key> KeyOfPad(SDL_GameControllerButton button);
    // The left-hand scancode where two keys give the same game key.
    static std::optional<SDL_Scancode> ScancodeOf(platform::Input::Key key);
};

}  // namespace app
