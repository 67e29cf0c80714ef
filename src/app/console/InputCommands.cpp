/*
 * Acts on the game as a player would: it holds a stick vector, sets a key down or up, or clicks a
 * button found by its object's name. Each handler takes its words from the command and throws a
 * CommandError when they do not fit. On success each answers nullopt, since there is no value to
 * show.
 */
#include "app/console/InputCommands.h"

#include <cmath>
#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandNumbers.h"
#include "app/console/ConsoleCommand.h"
#include "app/console/ObjectFinder.h"
#include "platform/io/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace app {

std::optional<Console::Value> InputCommands::Stick(Console& console, ConsoleCommand& c) {
    const std::string_view hWord = c.words.Pop();
    const std::string_view vWord = c.words.Pop();
    // The words are popped in order, so an empty second word also covers a missing first one.
    if (vWord.empty()) throw CommandError("usage: stick H V");
    c.words.ExpectEnd("stick H V");
    const double h = CommandNumbers::Number(hWord, "stick H V");
    const double v = CommandNumbers::Number(vWord, "stick H V");
    // "stick 3 4" has length 5 and is held as (0.6, 0.8), while "stick 0.3 0.4" has length 0.5 and
    // is held as typed.
    platform::Vec2 value(static_cast<float>(h), static_cast<float>(v));
    // A longer vector is cut to length 1 in double: in float, (1e20, 1e20) would square to
    // infinity and 1e39 would be infinite itself.
    if (const double length = std::hypot(h, v); length > 1)
        value = platform::Vec2(static_cast<float>(h / length), static_cast<float>(v / length));
    console.HoldStick(value);
    return std::nullopt;
}

std::optional<Console::Value> InputCommands::Key(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.Pop();
    const std::string_view state = c.words.Pop();
    if (state.empty()) throw CommandError("usage: key NAME down|up");
    c.words.ExpectEnd("key NAME down|up");
    if (state != "down" && state != "up")
        throw CommandError("key NAME down|up: expected down or up, got " + CommandWords::Quote(state));
    if (!console.world().input().SetKey(name, state == "down")) {
        std::string known;
        // The cast relies on the keys being numbered from 0 up to Count without gaps.
        for (size_t k = 0; k < static_cast<size_t>(platform::Input::Key::Count); ++k)
            known.append(k ? " " : "").append(platform::Input::KeyName(static_cast<platform::Input::Key>(k)));
        throw CommandError("unknown key " + CommandWords::Quote(name) + " (the keys are: " + known + ")");
    }
    return std::nullopt;
}

std::optional<Console::Value> InputCommands::Press(Console& console, ConsoleCommand& c) {
    // The whole rest of the line is the name, so it may contain spaces.
    const std::string_view name = c.words.rest();
    if (name.empty()) throw CommandError("usage: press NAME");
    const auto named = ObjectFinder(console.world()).Named(name);
    if (named.empty()) throw CommandError("press: no object named " + CommandWords::Quote(name));
    // Several objects can share the name. The first one with a clickable button takes the click
    // and ends the search; objects with no button, or one that can't be clicked now, are passed
    // over.
    for (platform::SceneObject* o : named)
        if (auto* button = o->GetComponent<platform::Button>(); button && button->clickable()) {
            button->Click();
            return std::nullopt;
        }
    throw CommandError("press: " + CommandWords::Quote(name) + " has no active, interactable button");
}

}  // namespace app
