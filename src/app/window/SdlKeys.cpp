/*
 * Translates between SDL key and pad codes and the game's own keys. One table serves both
 * directions for the keyboard: KeyOf searches it by scancode and ScancodeOf by game key, each
 * taking the first match, so the order of entries matters wherever a game key appears twice. Pad
 * buttons have a switch of their own and no way back. A code without an entry comes out as
 * nullopt, which the window's event handler ignores.
 */
#include "app/window/SdlKeys.h"

namespace app {

namespace {

using Key = platform::Input::Key;

struct KeyPair {
    SDL_Scancode code;
    Key key;
};

// Scancodes name a key's place on the keyboard, not its letter, so W, A, S and D stay together
// under other layouts. A scancode may stand here once only, as a second entry would never be
// reached. Left shift, control and alt must stay before the right ones, because ScancodeOf stops
// at the first.
const KeyPair kKeys[] = {
    {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E}, {SDL_SCANCODE_F, Key::F}, {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K}, {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y}, {SDL_SCANCODE_Z, Key::Z}, {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1},
    {SDL_SCANCODE_2, Key::Num2}, {SDL_SCANCODE_3, Key::Num3}, {SDL_SCANCODE_4, Key::Num4}, {SDL_SCANCODE_5, Key::Num5},
    {SDL_SCANCODE_6, Key::Num6}, {SDL_SCANCODE_7, Key::Num7}, {SDL_SCANCODE_8, Key::Num8}, {SDL_SCANCODE_9, Key::Num9},
    {SDL_SCANCODE_LEFT, Key::Left}, {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_LSHIFT, Key::Shift}, {SDL_SCANCODE_RSHIFT, Key::Shift}, {SDL_SCANCODE_LCTRL, Key::Control},
    {SDL_SCANCODE_RCTRL, Key::Control}, {SDL_SCANCODE_LALT, Key::Alt}, {SDL_SCANCODE_RALT, Key::Alt},
    {SDL_SCANCODE_GRAVE, Key::Backquote}, {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4}, {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8}, {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_F12, Key::F12}, {SDL_SCANCODE_PAUSE, Key::Pause},
};

}  // namespace

std::optional<Key> SdlKeys::KeyOf(SDL_Scancode code) {
    for (const auto& k : kKeys)
        if (k.code == code) return k.key;
    return std::nullopt;
}

// The result goes through the same SetKey call as a keyboard key, so the game cannot tell a d-pad
// press from an arrow key.
std::optional<Key> SdlKeys::KeyOfPad(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::Enter;
        case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_START: return Key::Pause;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

// Key::Shift gives SDL_SCANCODE_LSHIFT, since that row comes before the right-hand one.
std::optional<SDL_Scancode> SdlKeys::ScancodeOf(Key key) {
    for (const auto& k : kKeys)
        if (k.key == key) return k.code;
    return std::nullopt;
}

}  // namespace app
