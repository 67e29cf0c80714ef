/*
 * Edits one line of text from key and text input, runs it on Enter and keeps the answer for Draw.
 * Toggle switches SDL's text input together with the open flag.
 */
#include "app/window/ConsoleOverlay.h"

#include "app/console/Console.h"
#include "platform/io/Input.h"
#include "render/WidgetRenderer.h"

namespace app {

void ConsoleOverlay::Toggle(platform::Input& input) {
    _open = !_open;
    if (_open) {
        input.ReleaseAll();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void ConsoleOverlay::KeyDown(SDL_Scancode code, platform::Input& input) {
    if (code == SDL_SCANCODE_ESCAPE) {
        Toggle(input);
    } else if (code == SDL_SCANCODE_BACKSPACE && !_line.empty()) {
        // One UTF-8 character: back over its continuation bytes.
        size_t n = _line.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(_line[n]) & 0xC0) == 0x80) --n;
        // For "aé" (61 C3 A9) n steps back from A9 to C3, and both bytes go.
        _line.erase(n);
    } else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
        // A line the console skips is not run, but it still clears the last answer.
        _answer = Console::IsSkipped(_line) ? "" : _console.Execute(_line);
        _line.clear();
    }
}

void ConsoleOverlay::Type(const char* text) {
    // A backquote is dropped wherever it stands, so a command cannot contain one.
    for (const char* c = text; *c; ++c)
        if (*c != '`') _line += *c;
}

void ConsoleOverlay::Draw(render::WidgetRenderer& widgets, int width) const {
    const float h = 40;
    const float w = static_cast<float>(width);
    widgets.AddRect({{0, 0}, {w, h * 2}}, {0, 0, 0, 0.75f});
    widgets.AddText("> " + _line + "_", {{10, 0}, {w - 10, h}}, 24, {1, 1, 1, 1}, platform::Text::Alignment::MiddleLeft);
    widgets.AddText(_answer, {{10, h}, {w - 10, h * 2}}, 20, {0.7f, 0.9f, 0.7f, 1}, platform::Text::Alignment::MiddleLeft);
}

}  // namespace app
