/*
 * Looks up scene objects by name or component class, reports on them, and places copies of
 * templates in the world. Find asks the world directly, while Count, List and Text go through
 * ObjectFinder, which leaves out objects whose destruction is pending. Spawn is the one handler
 * here that changes the world, and its checks of words, template and bounds all come before the
 * copy is made.
 */
#include "app/console/ObjectCommands.h"

#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandNumbers.h"
#include "app/console/ConsoleCommand.h"
#include "app/console/ObjectFinder.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

using platform::Json;

Console::Value Position(const platform::SceneObject& o) {
    const platform::Vec3 p = o.transform().position();
    return Console::Value::array({p.x, p.y, p.z});
}

const platform::ComponentInfo& ComponentClass(std::string_view className) {
    const platform::ComponentInfo* info = platform::Registry::Instance().FindComponent(className);
    if (!info) throw CommandError("unknown component class " + CommandWords::Quote(className));
    return *info;
}

std::string Point(platform::Vec3 p) {
    return "(" + CommandNumbers::Show(p.x) + ", " + CommandNumbers::Show(p.y) + ", " + CommandNumbers::Show(p.z) + ")";
}

// A position typed at the console lies within the world's bounds, or the command is refused:
// nothing outside them is ever placed.
void CheckInBounds(const platform::World& world, platform::Vec3 p, std::string_view usage) {
    const platform::Bounds& b = world.bounds();
    // Refuses the point instead of clamping it, so a caller that gets past this check still has
    // the position it asked for.
    if (!b.Contains(p))
        throw CommandError(std::string(usage) + ": " + Point(p) + " is outside the world's bounds, from " + Point(b.min) +
                           " to " + Point(b.max));
}

}  // namespace

std::optional<Console::Value> ObjectCommands::Find(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.rest();
    if (name.empty()) throw CommandError("usage: find NAME");
    platform::SceneObject* o = console.world().Find(name);
    // A missing object is an answer, not an error. It has the same three keys as a found one, so a
    // reader can test `exists` without handling a second shape.
    if (!o) return Console::Value{{"exists", false}, {"active", false}, {"position", nullptr}};
    return Console::Value{{"exists", true}, {"active", o->activeInHierarchy()}, {"position", Position(*o)}};
}

std::optional<Console::Value> ObjectCommands::Count(Console& console, ConsoleCommand& c) {
    const std::string_view className = c.words.Pop();
    if (className.empty()) throw CommandError("usage: count CLASS [active]");
    // Whatever follows the class must be exactly "active". With nothing after it, inactive objects
    // are counted too.
    const bool activeOnly = !c.words.empty();
    if (activeOnly && c.words.rest() != "active")
        throw CommandError("usage: count CLASS [active] (unexpected " + CommandWords::Quote(c.words.rest()) + ")");
    const platform::ComponentInfo& info = ComponentClass(className);
    // This counts objects, not components: an object with two components of the class adds 1.
    return Json(static_cast<int64_t>(ObjectFinder(console.world()).Carrying(info, activeOnly).size()));
}

std::optional<Console::Value> ObjectCommands::List(Console& console, ConsoleCommand& c) {
    const std::string_view className = c.words.Pop();
    if (className.empty()) throw CommandError("usage: list CLASS");
    c.words.ExpectEnd("list CLASS");
    const platform::ComponentInfo& info = ComponentClass(className);
    Console::Value list = Console::Value::array();
    for (platform::SceneObject* o : ObjectFinder(console.world()).Carrying(info, /*activeOnly=*/false))
        list.push_back({{"id", o->id()}, {"name", o->name()}, {"active", o->activeInHierarchy()}, {"position", Position(*o)}});
    return list;
}

std::optional<Console::Value> ObjectCommands::Spawn(Console& console, ConsoleCommand& c) {
    // The coordinates are taken from the end so that the template's name may contain spaces:
    // "spawn Big Rock 3 -4" gives z = -4, x = 3 and the name "Big Rock".
    const std::string_view zWord = c.words.PopLast();
    const std::string_view xWord = c.words.PopLast();
    const std::string_view name = c.words.rest();
    if (name.empty() || xWord.empty()) throw CommandError("usage: spawn TEMPLATE X Z");
    const float x = CommandNumbers::Float(xWord, "spawn TEMPLATE X Z");
    const float z = CommandNumbers::Float(zWord, "spawn TEMPLATE X Z");
    platform::World& world = console.world();
    const platform::SceneObject* original = world.FindTemplate(name);
    if (!original) throw CommandError("no template named " + CommandWords::Quote(name));
    // The command takes no height, so the copy is placed at y = 0, and the bounds check sees that
    // same point.
    const platform::Vec3 at(x, 0, z);
    CheckInBounds(world, at, "spawn TEMPLATE X Z");
    platform::SceneObject& copy = world.Instantiate(*original, at, original->transform().localRotation());
    // A template stored inactive (a pooled bullet) would spawn invisible; a console spawn is
    // meant to be seen and to act.
    if (!copy.activeSelf()) copy.SetActive(true);
    // The answer is the new object's id, the same number `list` shows for it.
    return Json(copy.id());
}

std::optional<Console::Value> ObjectCommands::Text(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.rest();
    if (name.empty()) throw CommandError("usage: text NAME");
    const auto named = ObjectFinder(console.world()).Named(name);
    if (named.empty()) throw CommandError("text: no object named " + CommandWords::Quote(name));
    const platform::Text* found = nullptr;
    // Keeps the first text widget met and swaps it for a later one only when that one is active in
    // the hierarchy and the kept one is not. With A inactive and B and C active, in that order, B
    // is answered; if none is active, A stays.
    for (platform::SceneObject* o : named)
        if (auto* t = o->GetComponent<platform::Text>();
            t && (!found || (o->activeInHierarchy() && !found->object().activeInHierarchy())))
            found = t;
    if (!found) throw CommandError("text: " + CommandWords::Quote(name) + " has no text widget");
    return Json(found->text);
}

}  // namespace app
