/*
 * Reads, writes and calls registered statics and component members by dotted name. NameResolver
 * turns the name into a Place, which supplies the getter, setter or operation and the address it
 * works on; Call first looks for a static operation of that name. Set parses the typed text to
 * JSON and writes it through SetOrRestore, with a WorldNames at hand so that component fields can
 * look up objects and assets by name. In Set and Call a FieldError leaves as a CommandError that
 * starts with the command and the name.
 */
#include "app/console/ValueCommands.h"

#include <functional>
#include <memory>
#include <string>

#include "app/console/CommandError.h"
#include "app/console/ConsoleCommand.h"
#include "app/console/NameResolver.h"
#include "app/console/ObjectFinder.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/World.h"

namespace app {

namespace {

using platform::Json;

// Names met in a `set` value are objects of the running world, its stored templates, and the
// records the console was given.
class WorldNames final : public platform::ValueContext {
public:
    // Both arguments are kept as references and must outlive this object. Set builds one on its
    // stack for a single write.
    WorldNames(const platform::World& world, const Console::AssetFinder& assets) : _world(world), _assets(assets) {}
    platform::SceneObject* FindObject(std::string_view path) const override { return _world.Find(path); }
    std::shared_ptr<const void> FindAsset(std::string_view kind, std::string_view name) const override {
        // Templates come from the world and every other kind from the console's finder. If no
        // finder was given, such a name finds nothing.
        if (kind == platform::TemplateRef::kAssetType) {
            const platform::SceneObject* t = _world.FindTemplate(name);
            // The empty deleter means this pointer does not keep the template alive, so it is good
            // only as long as the world holds the template.
            return t ? std::shared_ptr<const void>(t, [](const void*) {}) : nullptr;  // the world owns it
        }
        return _assets ? _assets(kind, name) : nullptr;
    }

private:
    const platform::World& _world;
    const Console::AssetFinder& _assets;
};

// A record's codec writes its fields one by one, so a value refused at its third field has
// written the first two. Those are put back from what was read before, and the answer is the
// refusal alone.
void SetOrRestore(const std::function<Json()>& get, const std::function<void(const Json&)>& set, const Json& value) {
    // Only an object value is written field by field, so any other value needs no backup. Without
    // a getter there is nothing to put back from. Both cases go straight to the setter.
    if (!value.is_object() || !get) {
        set(value);
        return;
    }
    // This has to be read before the first write, or it would already hold some of the new values.
    const Json before = get();
    try {
        set(value);
    } catch (const platform::FieldError&) {
        // Only keys named in the refused value are written back. If the record holds a = 1, b = 2,
        // c = 3 and {a: 5, b: "x"} fails at b, then a is already 5; writing {a: 1, b: 2} restores
        // it and leaves c alone. A key the record did not report is left out, since it has no old
        // value.
        if (before.is_object()) {
            Json written = Json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                if (before.contains(it.key())) written[it.key()] = before[it.key()];
            try {
                set(written);
            } catch (const std::exception&) {
                // What was read back is what the fields held, so it reads again.
            }
        }
        // Rethrows the first refusal, even when the attempt to restore has thrown and been caught
        // in between.
        throw;
    }
}

}  // namespace

std::optional<Console::Value> ValueCommands::Get(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.Pop();
    const std::string_view argument = c.words.rest();
    if (name.empty()) throw CommandError("usage: get NAME [ARGUMENT]");
    const NameResolver::Place place = NameResolver::Resolve(name, c.target, ObjectFinder(console.world()));
    if (place.staticValue) {
        const platform::StaticInfo& s = *place.staticValue;
        // A static can have a plain getter, one that takes an argument, or both; whether an
        // argument was typed decides which is used.
        if (!argument.empty()) {
            if (!s.getWithArgument) throw CommandError(CommandWords::Quote(name) + " takes no argument");
            return s.getWithArgument(argument);
        }
        if (!s.get) throw CommandError(CommandWords::Quote(name) + " needs an argument (get " + std::string(name) + " ARGUMENT)");
        return s.get();
    }
    const platform::FieldInfo* f = place.Field();
    // Operations are looked at only when no field matches, so a name registered as both reads as
    // the field.
    if (!f && place.Operation()) throw CommandError(CommandWords::Quote(name) + " is an operation (call " + std::string(name) + ")");
    if (!f) throw CommandError(CommandWords::Quote(name) + ": no field " + CommandWords::Quote(place.member));
    if (!argument.empty()) throw CommandError(CommandWords::Quote(name) + " takes no argument");
    return f->get(place.owner);
}

std::optional<Console::Value> ValueCommands::Set(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.Pop();
    // Takes the rest of the line, so a value may contain spaces.
    const std::string_view value = c.words.rest();
    if (name.empty() || value.empty()) throw CommandError("usage: set NAME VALUE");
    const NameResolver::Place place = NameResolver::Resolve(name, c.target, ObjectFinder(console.world()));
    const Json j = platform::ParseArgument(value);
    try {
        if (place.staticValue) {
            if (!place.staticValue->set) throw CommandError(CommandWords::Quote(name) + " is read-only");
            SetOrRestore(place.staticValue->get, place.staticValue->set, j);
            return std::nullopt;
        }
        const platform::FieldInfo* f = place.Field();
        if (!f) throw CommandError(CommandWords::Quote(name) + ": no field " + CommandWords::Quote(place.member));
        // `names` and `place` are captured by reference in the lambdas below, which is sound
        // because SetOrRestore calls them only before it returns.
        const WorldNames names(console.world(), console.assets());
        SetOrRestore([&] { return f->get(place.owner); }, [&](const Json& v) { f->set(place.owner, v, names); }, j);
    } catch (const platform::FieldError& e) {
        throw CommandError("set " + std::string(name) + ": " + e.what());
    }
    return std::nullopt;
}

std::optional<Console::Value> ValueCommands::Call(Console& console, ConsoleCommand& c) {
    const std::string_view name = c.words.Pop();
    const std::string_view argument = c.words.rest();
    if (name.empty()) throw CommandError("usage: call Class.Operation [ARGUMENT]");
    // Both kinds of operation go through this one rule before they run: an argument must be given
    // exactly when the operation takes one.
    auto checkArgument = [&](bool takesArgument) {
        if (takesArgument && argument.empty())
            throw CommandError(CommandWords::Quote(name) + " needs an argument (call " + std::string(name) + " ARGUMENT)");
        if (!takesArgument && !argument.empty()) throw CommandError(CommandWords::Quote(name) + " takes no argument");
    };
    Json result;
    try {
        // An aimed call skips static operations, just as Resolve skips statics, so it reaches the
        // component on the chosen object. Unaimed, a static operation with this full name wins
        // over a member.
        const platform::StaticOperationInfo* staticOp =
            c.target ? nullptr : platform::Registry::Instance().FindOperation(name);
        if (staticOp) {
            checkArgument(staticOp->takesArgument);
            result = staticOp->call(argument);
        } else {
            const NameResolver::Place place = NameResolver::Resolve(name, c.target, ObjectFinder(console.world()));
            // A name that leads to a static itself has no record to search for operations, so it
            // ends in the error below.
            const platform::OperationInfo* op = place.staticValue ? nullptr : place.Operation();
            if (!op) throw CommandError("no operation " + CommandWords::Quote(name));
            checkArgument(op->takesArgument);
            result = op->call(place.owner, argument);
        }
    } catch (const platform::FieldError& e) {
        throw CommandError("call " + std::string(name) + ": " + e.what());
    }
    // An operation that yields null gives no answer at all, not a JSON null.
    if (result.is_null()) return std::nullopt;
    return result;
}

}  // namespace app
