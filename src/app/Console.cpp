/*
 * Runs text commands against a live world and answers each with one line of JSON. Execute splits a
 * line into an optional object id, a verb and the rest, Dispatch picks the handler, and the
 * handler returns a value or nothing. Handlers report trouble by throwing, and Execute turns that
 * into the error answer. The commands get, set and call share Resolve, which follows a dotted name
 * through registered statics, components and nested records to an address. Frames advance only
 * through StepFrames, which puts the held stick value back before each step.
 */
#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/ui/Button.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/io/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/io/Random.h"
#include "platform/scene/Registry.h"
#include "platform/io/Store.h"
#include "platform/ui/Text.h"
#include "platform/scene/World.h"

namespace app {

namespace {

using platform::Json;

// A command that cannot run; its message is the whole error answer.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plain comparisons do not depend on the locale and accept negative chars, such as the bytes
// of UTF-8 names where char is signed; std::isspace is undefined for those.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The result is a view into the same text, so it lives only as long as the caller's buffer. Text
// made only of spaces becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the first word off `s` (which is left trimmed).
std::string_view PopWord(std::string_view& s) {
    s = Trim(s);
    // With nothing left, the word comes back empty, which the handlers read as a missing argument.
    // From "get  A.b 5" the first call takes "get" and leaves "A.b 5".
    size_t end = 0;
    while (end < s.size() && !IsSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s = Trim(s.substr(end));
    return word;
}

// Takes the last word off `s` (which is left trimmed).
std::string_view PopLastWord(std::string_view& s) {
    s = Trim(s);
    // The scan runs backwards from the end. A single word is taken whole and leaves `s` empty, so
    // a further call returns an empty word.
    size_t begin = s.size();
    while (begin > 0 && !IsSpace(s[begin - 1])) --begin;
    std::string_view word = s.substr(begin);
    s = Trim(s.substr(0, begin));
    return word;
}

// Quotes inside the text are not escaped here; the JSON writer does the escaping the answer needs.
std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Gives nullopt unless the whole word is one integer that fits Int, so "12x", "" and 4294967296
// for a uint32_t all fail. For unsigned types a minus sign fails too, instead of wrapping round.
template <class Int>
std::optional<Int> ParseInteger(std::string_view word) {
    Int v{};
    // from_chars does not accept a leading plus, so it is taken off first; a lone "+" then becomes
    // empty and is turned down below.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

// Takes decimal and exponent forms such as "0.5" and "1e3". from_chars also reads "inf" and "nan",
// so the isfinite test is what keeps those out of positions and times.
std::optional<double> ParseNumber(std::string_view word) {
    double v = 0;
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// `usage` opens the error message, so the answer names the command at fault.
int64_t WholeCount(std::string_view word, std::string_view usage) {
    auto n = ParseInteger<int64_t>(word);
    if (!n || *n < 0)
        throw CommandError(std::string(usage) + ": expected a whole number, 0 or more, got " + Quote(word));
    return *n;
}

double Number(std::string_view word, std::string_view usage) {
    auto v = ParseNumber(word);
    if (!v) throw CommandError(std::string(usage) + ": expected a number, got " + Quote(word));
    return *v;
}

// Handlers call this after popping the words they know, so that a stray word is an error and not
// silently ignored.
void NoMoreWords(std::string_view rest, std::string_view usage) {
    if (!rest.empty()) throw CommandError("usage: " + std::string(usage) + " (unexpected " + Quote(rest) + ")");
}

// Floats travel as JSON doubles; a value that is exactly a float is written with the digits
// that float needs (0.1, not 0.10000000149011612), so answers read as the authored values.
template <class J>
void TidyFloats(J& j) {
    if (j.is_number_float()) {
        const double d = j.template get<double>();
        const float f = static_cast<float>(d);
        // A double that is not exactly a float holds more precision than a float can carry, so it
        // is left untouched.
        if (!std::isfinite(d) || static_cast<double>(f) != d) return;
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
        // The float's shortest digits are read back as a double: 0.1f arrives as
        // 0.10000000149011612, prints as "0.1" and is stored as the double 0.1.
        double shortest = 0;
        if (ec == std::errc() && std::from_chars(buffer, end, shortest).ec == std::errc()) j = shortest;
    } else if (j.is_array() || j.is_object()) {
        // Containers are walked in place, so positions and nested records are tidied at any depth.
        for (auto& element : j) TidyFloats(element);
    }
}

Console::Value Position(const platform::SceneObject& o) {
    const platform::Vec3 p = o.transform().position();
    return Console::Value::array({p.x, p.y, p.z});
}

// Names met in a `set` value are objects of the running world.
class WorldNames final : public platform::ValueContext {
public:
    // Keeps only a reference, so it must not outlive the world; Set creates one for the length of
    // a single call.
    explicit WorldNames(const platform::World& world) : _world(world) {}
    platform::SceneObject* FindObject(std::string_view path) const override { return _world.Find(path); }

private:
    const platform::World& _world;
};

// The parts are views into `name`, and Resolve depends on that: it works out offsets by
// subtracting name.data() from a part's data().
std::vector<std::string_view> SplitDots(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        // The last part has no dot after it and runs to the end. "A.b.c" gives A, b and c, while
        // "A..c" and "A." give an empty part that is turned down below.
        parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (auto p : parts)
        if (p.empty()) throw CommandError("malformed name " + Quote(name) + " (write Class.member or Class.record.member)");
    return parts;
}

// Where a dotted name leads: a registered static itself, or a member of a record (a
// component or a nested record) at a known address.
struct Place {
    // When this is set the whole name was a static, and the other members stay empty.
    const platform::StaticInfo* staticValue = nullptr;
    const platform::RecordInfo* record = nullptr;
    const platform::RecordInfo* fallback = nullptr;  // the named class, when the concrete one lacks a member
    // Address of the object that `record` describes; it is passed to the field and operation
    // functions and must match that description.
    void* owner = nullptr;
    // The last name of the path, looked up only when Field or Operation is called.
    std::string_view member;

    // The concrete class is asked first, so its own description of a member wins over the one in
    // the named class. Null means that neither has it.
    const platform::FieldInfo* Field() const {
        const platform::FieldInfo* f = record ? record->FindField(member) : nullptr;
        if (!f && fallback) f = fallback->FindField(member);
        return f;
    }
    const platform::OperationInfo* Operation() const {
        const platform::OperationInfo* op = record ? record->FindOperation(member) : nullptr;
        if (!op && fallback) op = fallback->FindOperation(member);
        return op;
    }
};

// Follows record fields from `place` through parts[from, last) and leaves the last name as
// the member.
void WalkRecords(Place& place, const std::vector<std::string_view>& parts, size_t from, std::string_view name) {
    // Stops one short of the end, because the last name may be a field or an operation and the
    // caller decides which. For "A.b.c.d" with from = 1 it steps through b and c and leaves d.
    for (size_t i = from; i + 1 < parts.size(); ++i) {
        place.member = parts[i];
        const platform::FieldInfo* f = place.Field();
        if (!f) throw CommandError(Quote(name) + ": no field " + Quote(parts[i]));
        // Going deeper needs both a description of the nested record and a way to reach its
        // address; a plain number has neither.
        if (!f->record || !f->address)
            throw CommandError(Quote(name) + ": " + Quote(parts[i]) + " is not a record, it has no member " + Quote(parts[i + 1]));
        // Owner and record move together, so the address always matches the description used on
        // it.
        place.owner = f->address(place.owner);
        place.record = f->record;
        // The fallback describes the component just left, and its field functions would misread
        // the address of a nested record.
        place.fallback = nullptr;
    }
    place.member = parts.back();
}

// A command with no value answers {"ok":true} alone, which differs from a value that is null.
Console::Value Answer(const std::optional<Console::Value>& value) {
    Console::Value a = {{"ok", true}};
    if (value) {
        Console::Value v = *value;
        TidyFloats(v);
        a["value"] = std::move(v);
    }
    return a;
}

// An indent of -1 keeps the answer on one line. The replace handler swaps invalid UTF-8 for a
// replacement character; the default would throw, and Execute also calls this inside its catch
// blocks, where a throw would escape.
std::string Dump(const Console::Value& j) { return j.dump(-1, ' ', false, Console::Value::error_handler_t::replace); }

}  // namespace

// The views point into the line given to Execute, so a Command must not be kept after that call.
struct Console::Command {
    std::optional<uint32_t> target;  // "#12": the object a call, get or set aims at
    std::string_view verb;
    std::string_view rest;  // everything after the verb (and after an aim written after it)
};

// frames, advance and load all step by this dtSeconds, and advance divides by it, so it must be
// above 0.
Console::Console(platform::World& world, double dtSeconds) : _world(world), _dt(dtSeconds) {}

Console::~Console() = default;

// Tells a comment from an aimed command: "# note" and a lone "#" are skipped, while "#12 get A.b"
// is kept because a digit follows the sign.
bool Console::IsSkipped(std::string_view line) {
    line = Trim(line);
    if (line.empty()) return true;
    return line.front() == '#' && !(line.size() > 1 && line[1] >= '0' && line[1] <= '9');
}

void Console::StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        // Applied before every step and not once, since a step may replace or disable the joystick
        // that held the value.
        ApplyStick();
        _world.Step(_dt);
    }
}

// Returns exactly one answer for any line, an empty one included: every exception from parsing or
// a handler is caught here. The world is not rolled back, so a command that fails halfway keeps
// what it already did.
std::string Console::Execute(std::string_view line) {
    try {
        Command c;
        std::string_view rest = Trim(line);
        auto ReadAim = [&](std::string_view word) {
            auto id = ParseInteger<uint32_t>(word.substr(1));
            // The order of the tests matters: for a lone "#" the parse fails first, so front() is
            // never called on an empty view. A plus is turned down here because ParseInteger would
            // accept "#+5".
            if (!id || *id == 0 || word.substr(1).front() == '+')
                throw CommandError(Quote(word) + " is not an object id (write #<id> as list shows it, before call, get or set)");
            c.target = *id;
        };
        // The aim may stand before or after the verb: "#12 get A.b" and "get #12 A.b" mean the
        // same.
        if (!rest.empty() && rest.front() == '#') ReadAim(PopWord(rest));
        c.verb = PopWord(rest);
        // Only these three verbs read an aim here, so "find #1" still looks for an object whose
        // name begins with the sign. An aim already given before the verb is not read twice.
        if (!c.target && !rest.empty() && rest.front() == '#' && (c.verb == "call" || c.verb == "get" || c.verb == "set"))
            ReadAim(PopWord(rest));
        c.rest = rest;
        if (c.verb.empty()) throw CommandError(c.target ? "nothing to aim at: write call, get or set after #<id>" : "empty command");
        // The aim is refused for other verbs, since they would ignore it and act on something else
        // than the user meant.
        if (c.target && c.verb != "call" && c.verb != "get" && c.verb != "set")
            throw CommandError("#<id> aims only call, get and set, not " + Quote(c.verb));
        return Dump(Answer(Dispatch(c)));
    } catch (const std::exception& e) {
        return Dump(Value{{"ok", false}, {"error", e.what()}});
    } catch (...) {
        return Dump(Value{{"ok", false}, {"error", "the command failed in an unexpected way"}});
    }
}

// Matches the verb exactly, with scene and quit handled ahead of the table. Returning nullopt
// means success with nothing to report.
std::optional<Console::Value> Console::Dispatch(Command& c) {
    using Handler = std::optional<Console::Value> (Console::*)(Command&);
    struct Entry {
        std::string_view verb;
        Handler handler;
    };
    static constexpr Entry kCommands[] = {
        {"frames", &Console::Frames}, {"advance", &Console::Advance}, {"load", &Console::Load},
        {"stick", &Console::Stick},   {"key", &Console::Key},         {"press", &Console::Press},
        {"call", &Console::Call},     {"get", &Console::Get},         {"set", &Console::Set},
        {"store", &Console::StoreCommand}, {"find", &Console::Find},  {"count", &Console::Count},
        {"list", &Console::List},     {"spawn", &Console::Spawn},     {"text", &Console::Text},
        {"log", &Console::Log},       {"seed", &Console::Seed},
    };
    if (c.verb == "scene") {
        NoMoreWords(c.rest, "scene");
        return Json(_world.activeScene());
    }
    if (c.verb == "quit") {
        NoMoreWords(c.rest, "quit");
        // Only raises a flag. The command still gets its ok answer, and whoever feeds the lines
        // has to look at the flag and stop.
        _quit = true;
        return std::nullopt;
    }
    for (const Entry& e : kCommands)
        if (e.verb == c.verb) return (this->*e.handler)(c);
    throw CommandError("unknown command " + Quote(c.verb) + " (the commands are listed in the README)");
}

// --- Time and scenes ------------------------------------------------------------------------

std::optional<Console::Value> Console::Frames(Command& c) {
    std::string_view rest = c.rest;
    std::string_view word = PopWord(rest);
    if (word.empty()) throw CommandError("usage: frames N");
    NoMoreWords(rest, "frames N");
    // The count is checked in full before the first step, so a bad number runs no frames; "frames
    // 0" is valid and does nothing.
    StepFrames(WholeCount(word, "frames N"));
    return std::nullopt;
}

// Rounds up to whole frames, so at least the asked time passes: at a step of 1/60 s, "advance
// 0.02" is 1.2 steps and runs 2 frames. A time of 0 runs none.
std::optional<Console::Value> Console::Advance(Command& c) {
    std::string_view rest = c.rest;
    std::string_view word = PopWord(rest);
    if (word.empty()) throw CommandError("usage: advance SECONDS");
    NoMoreWords(rest, "advance SECONDS");
    const double seconds = Number(word, "advance SECONDS");
    if (seconds < 0) throw CommandError("advance SECONDS: time only runs forward, got " + Quote(word));
    // The tolerance keeps 1 s at 1/60 s from becoming 61 frames through rounding.
    const double frames = std::ceil(seconds / _dt - 1e-9);
    // The limit comes before the cast, because converting a double outside the range of int64_t is
    // undefined behaviour.
    if (frames > 1e15) throw CommandError("advance SECONDS: " + Quote(word) + " is too long to run");
    StepFrames(static_cast<int64_t>(frames));
    return std::nullopt;
}

std::optional<Console::Value> Console::Load(Command& c) {
    std::string_view rest = c.rest;
    std::string_view word = PopWord(rest);
    if (word.empty()) throw CommandError("usage: load N");
    NoMoreWords(rest, "load N");
    const int64_t n = WholeCount(word, "load N");
    // The world takes an int, so a larger number is refused here before the cast could change it
    // into another scene's number.
    if (n > std::numeric_limits<int>::max()) throw CommandError("load N: no scene " + Quote(word));
    try {
        _world.LoadSceneNow(static_cast<int>(n));
    } catch (const std::exception& e) {
        // Adds the scene number to the cause, which may not mention it.
        throw CommandError("scene " + std::to_string(n) + " not loaded: " + e.what());
    }
    // Start runs at the start of the next frame: one step leaves the scene started.
    StepFrames(1);
    return std::nullopt;
}

std::optional<Console::Value> Console::Seed(Command& c) {
    std::string_view rest = c.rest;
    std::string_view word = PopWord(rest);
    if (word.empty()) throw CommandError("usage: seed N");
    NoMoreWords(rest, "seed N");
    // Read as uint64_t to accept the same range as --seed; WholeCount would stop at the largest
    // int64_t.
    auto seed = ParseInteger<uint64_t>(word);
    if (!seed) throw CommandError("seed N: expected a whole number, 0 or more, got " + Quote(word));
    _world.random().Reseed(*seed);
    return std::nullopt;
}

// --- Objects --------------------------------------------------------------------------------

std::vector<platform::SceneObject*> Console::Named(std::string_view nameOrPath) const {
    // Collects all matches in the world's order, because several objects may share a name and
    // press and text choose among them. An empty result means no match.
    std::vector<platform::SceneObject*> found;
    const size_t slash = nameOrPath.find('/');
    // Only the first slash splits the path: for "Panel/Row/Ok" the head is "Panel" and FindChild
    // gets "Row/Ok". Without a slash, substr(0, npos) is the whole name.
    const std::string_view head = nameOrPath.substr(0, slash);
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending() || o->name() != head) continue;
        if (slash == std::string_view::npos) {
            found.push_back(o);
        } else if (platform::SceneObject* child = o->FindChild(nameOrPath.substr(slash + 1))) {
            // The child is tested on its own, since it can be pending destruction while its parent
            // is not.
            if (!child->destroyPending()) found.push_back(child);
        }
    }
    return found;
}

// Returns a live component or throws, never null, and callers rely on that. With an id only that
// object is looked at; without one, the first carrier in the world's order wins, so "#<id>" is
// needed to reach the others. Inactive objects count as well.
platform::Component* Console::Carrier(const platform::ComponentInfo& info, std::optional<uint32_t> id,
                                      std::string_view className) const {
    auto carried = [&](const platform::SceneObject& o) -> platform::Component* {
        for (const auto& comp : o.components())
            if (!comp->destroyPending() && info.is(*comp)) return comp.get();
        return nullptr;
    };
    if (id) {
        platform::SceneObject* o = _world.FindById(*id);
        // An unknown id and an object without the class get separate messages, so the user can
        // tell a stale id from a wrong class name.
        if (!o) throw CommandError("no live object has id " + std::to_string(*id));
        if (auto* comp = carried(*o)) return comp;
        throw CommandError("object " + std::to_string(*id) + " (" + o->name() + ") has no " + std::string(className));
    }
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending()) continue;
        if (auto* comp = carried(*o)) return comp;
    }
    throw CommandError("no live object carries " + std::string(className));
}

std::optional<Console::Value> Console::Find(Command& c) {
    if (c.rest.empty()) throw CommandError("usage: find NAME");
    // The whole rest of the line is the name, so names with spaces need no quotes.
    platform::SceneObject* o = _world.Find(c.rest);
    // A missing object is an ordinary answer with the same keys and not an error, so a script can
    // poll for something that has yet to appear.
    if (!o) return Value{{"exists", false}, {"active", false}, {"position", nullptr}};
    return Value{{"exists", true}, {"active", o->activeInHierarchy()}, {"position", Position(*o)}};
}

std::optional<Console::Value> Console::Count(Command& c) {
    std::string_view rest = c.rest;
    std::string_view className = PopWord(rest);
    if (className.empty()) throw CommandError("usage: count CLASS [active]");
    const bool activeOnly = !rest.empty();
    // The second word must be exactly "active"; a misspelling would otherwise count as the filter,
    // as any further word sets activeOnly.
    if (activeOnly && rest != "active") throw CommandError("usage: count CLASS [active] (unexpected " + Quote(rest) + ")");
    const platform::ComponentInfo* info = platform::Registry::Instance().FindComponent(className);
    if (!info) throw CommandError("unknown component class " + Quote(className));
    int64_t n = 0;
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending() || (activeOnly && !o->activeInHierarchy())) continue;
        for (const auto& comp : o->components())
            if (!comp->destroyPending() && info->is(*comp)) {
                ++n;
                // Leaves the object at its first match, so one that carries two components of the
                // class counts once.
                break;
            }
    }
    return Json(n);
}

// Applies the same filter as count without "active", inactive objects included, so the two agree
// on the number. The ids given here are the ones that "#<id>" takes.
std::optional<Console::Value> Console::List(Command& c) {
    std::string_view rest = c.rest;
    std::string_view className = PopWord(rest);
    if (className.empty()) throw CommandError("usage: list CLASS");
    NoMoreWords(rest, "list CLASS");
    const platform::ComponentInfo* info = platform::Registry::Instance().FindComponent(className);
    if (!info) throw CommandError("unknown component class " + Quote(className));
    Value list = Value::array();
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending()) continue;
        for (const auto& comp : o->components())
            if (!comp->destroyPending() && info->is(*comp)) {
                list.push_back({{"id", o->id()}, {"name", o->name()}, {"active", o->activeInHierarchy()},
                                {"position", Position(*o)}});
                break;
            }
    }
    return list;
}

std::optional<Console::Value> Console::Spawn(Command& c) {
    std::string_view rest = c.rest;
    // Words are taken from the end because template names may contain spaces: "spawn Big Crate 3
    // -2" gives Z = -2, X = 3 and the name "Big Crate".
    const std::string_view zWord = PopLastWord(rest);
    const std::string_view xWord = PopLastWord(rest);
    const std::string_view name = rest;
    // With a word too few the name runs out first: "spawn Crate 3" reads 3 as Z and Crate as X,
    // leaving no name.
    if (name.empty() || xWord.empty()) throw CommandError("usage: spawn TEMPLATE X Z");
    // Both numbers are read before the template is looked up or copied, so a bad one leaves the
    // world unchanged.
    const double x = Number(xWord, "spawn TEMPLATE X Z");
    const double z = Number(zWord, "spawn TEMPLATE X Z");
    const platform::SceneObject* original = _world.FindTemplate(name);
    if (!original) throw CommandError("no template named " + Quote(name));
    platform::SceneObject& copy = _world.Instantiate(
        *original, platform::Vec3(static_cast<float>(x), 0, static_cast<float>(z)), original->transform().localRotation());
    // A template stored inactive (a pooled bullet) would spawn invisible; a console spawn is
    // meant to be seen and to act.
    if (!copy.activeSelf()) copy.SetActive(true);
    // The id lets the next command aim at the new object, as in "#<id> set ...".
    return Json(copy.id());
}

// --- Named values and operations ----------------------------------------------------------

namespace {

// Resolves Class.member[.member...] or a static name, following nested records.
Place Resolve(std::string_view name, std::optional<uint32_t> target,
              const std::function<platform::Component*(const platform::ComponentInfo&, std::string_view)>& carrier) {
    // SplitDots throws on empty parts and returns at least one, so parts[0] below exists.
    const auto parts = SplitDots(name);
    const platform::Registry& registry = platform::Registry::Instance();
    Place place;
    if (!target) {
        // The longest registered static that starts the name ("time.scale", "GameManager.Level").
        std::string prefix(name);
        // Goes from the whole name down to its first part, so a static registered as "A.b" is
        // preferred to a record registered as "A". An aimed name skips this search, as statics
        // belong to no object.
        for (size_t k = parts.size(); k >= 1; --k) {
            // parts[k] starts just after a dot, so its offset less 1 cuts the text before that
            // dot. For "A.b.c" and k = 2 the offset is 4, and resize(3) leaves "A.b".
            if (k < parts.size()) prefix.resize(static_cast<size_t>(parts[k].data() - name.data()) - 1);
            const platform::StaticInfo* s = registry.FindStatic(prefix);
            if (!s) continue;
            // The whole name is a static: the caller uses its own get or set and needs no owner
            // address.
            if (k == parts.size()) {
                place.staticValue = s;
                return place;
            }
            // A matching static settles the search: when it cannot be entered the name is an
            // error, and neither shorter prefixes nor component classes are tried.
            if (!s->record || !s->address) throw CommandError(Quote(prefix) + " is not a record, it has no member " + Quote(parts[k]));
            place.record = s->record;
            place.owner = s->address();
            WalkRecords(place, parts, k, name);
            return place;
        }
    }
    const platform::ComponentInfo* info = registry.FindComponent(parts[0]);
    // A component name needs a class and at least one member; a class name alone has no value to
    // read.
    if (parts.size() < 2 || !info) {
        if (target || parts.size() >= 2)
            throw CommandError("unknown name " + Quote(name) + ": no static of that name and no component class " + Quote(parts[0]));
        throw CommandError("unknown name " + Quote(name) + " (write Class.member)");
    }
    // The carrier throws when nothing fits, so comp needs no null test.
    platform::Component* comp = carrier(*info, parts[0]);
    const platform::ComponentInfo* concrete = comp->info();
    // The object's own class is searched first, so members that the named class lacks can be
    // reached; the named class stands in when the component has no description of its own.
    place.record = concrete ? concrete : info;
    place.fallback = info;
    place.owner = comp;  // descriptions cast the component pointer to their class
    WalkRecords(place, parts, 1, name);
    return place;
}

}  // namespace

std::optional<Console::Value> Console::Get(Command& c) {
    std::string_view argument = c.rest;
    const std::string_view name = PopWord(argument);
    if (name.empty()) throw CommandError("usage: get NAME [ARGUMENT]");
    Place place = Resolve(name, c.target, [&](const platform::ComponentInfo& i, std::string_view cls) { return Carrier(i, c.target, cls); });
    // A static may have a plain getter, one that takes an argument, or both; each missing form
    // gets a message that tells the user how to ask.
    if (place.staticValue) {
        const platform::StaticInfo& s = *place.staticValue;
        if (!argument.empty()) {
            if (!s.getWithArgument) throw CommandError(Quote(name) + " takes no argument");
            return s.getWithArgument(argument);
        }
        if (!s.get) throw CommandError(Quote(name) + " needs an argument (get " + std::string(name) + " ARGUMENT)");
        return s.get();
    }
    const platform::FieldInfo* f = place.Field();
    // Checked only to give a better message: the name exists, but it has to be run with call.
    if (!f && place.Operation()) throw CommandError(Quote(name) + " is an operation (call " + std::string(name) + ")");
    if (!f) throw CommandError(Quote(name) + ": no field " + Quote(place.member));
    if (!argument.empty()) throw CommandError(Quote(name) + " takes no argument");
    return f->get(place.owner);
}

std::optional<Console::Value> Console::Set(Command& c) {
    // After the name is popped, the rest of the line is the value, spaces included.
    std::string_view value = c.rest;
    const std::string_view name = PopWord(value);
    if (name.empty() || value.empty()) throw CommandError("usage: set NAME VALUE");
    Place place = Resolve(name, c.target, [&](const platform::ComponentInfo& i, std::string_view cls) { return Carrier(i, c.target, cls); });
    // Stands outside the try, so an error from reading the text reaches Execute without the "set
    // NAME" prefix.
    const Json j = platform::ParseArgument(value);
    try {
        if (place.staticValue) {
            if (!place.staticValue->set) throw CommandError(Quote(name) + " is read-only");
            place.staticValue->set(j);
            return std::nullopt;
        }
        const platform::FieldInfo* f = place.Field();
        if (!f) throw CommandError(Quote(name) + ": no field " + Quote(place.member));
        // The temporary WorldNames lasts until the end of this statement, so the setter may use it
        // only during the call.
        f->set(place.owner, j, WorldNames(_world));
    } catch (const platform::FieldError& e) {
        // Only a FieldError gets the name put in front. The CommandErrors thrown inside the try
        // pass this handler by, as they already carry it.
        throw CommandError("set " + std::string(name) + ": " + e.what());
    }
    return std::nullopt;
}

std::optional<Console::Value> Console::Call(Command& c) {
    std::string_view argument = c.rest;
    const std::string_view name = PopWord(argument);
    if (name.empty()) throw CommandError("usage: call Class.Operation [ARGUMENT]");
    // Run before either kind of operation is called, so a missing or surplus argument stops the
    // command before it has any effect.
    auto checkArgument = [&](bool takesArgument) {
        if (takesArgument && argument.empty())
            throw CommandError(Quote(name) + " needs an argument (call " + std::string(name) + " ARGUMENT)");
        if (!takesArgument && !argument.empty()) throw CommandError(Quote(name) + " takes no argument");
    };
    Json result;
    try {
        // A static operation under the full name wins over a component's member. With an aim that
        // lookup is skipped, since the user asked for one object.
        const platform::StaticOperationInfo* staticOp = c.target ? nullptr : platform::Registry::Instance().FindOperation(name);
        if (staticOp) {
            checkArgument(staticOp->takesArgument);
            result = staticOp->call(argument);
        } else {
            Place place = Resolve(name, c.target, [&](const platform::ComponentInfo& i, std::string_view cls) { return Carrier(i, c.target, cls); });
            // A name that resolves to a static value has no record to search, so it ends in the
            // "no operation" error.
            const platform::OperationInfo* op = place.staticValue ? nullptr : place.Operation();
            if (!op) throw CommandError("no operation " + Quote(name));
            checkArgument(op->takesArgument);
            result = op->call(place.owner, argument);
        }
    } catch (const platform::FieldError& e) {
        throw CommandError("call " + std::string(name) + ": " + e.what());
    }
    // A null result stands for an operation that returns nothing, and the answer then has no
    // "value" key.
    if (result.is_null()) return std::nullopt;
    return result;
}

// --- Stored settings --------------------------------------------------------------------------

std::optional<Console::Value> Console::StoreCommand(Command& c) {
    std::string_view rest = c.rest;
    const std::string_view action = PopWord(rest);
    platform::Store& store = _world.store();
    // Shared by get and set, so a default is held to the same 32-bit range as a stored value.
    auto intValue = [](std::string_view word, std::string_view usage) {
        auto v = ParseInteger<int32_t>(word);
        if (!v) throw CommandError(std::string(usage) + ": expected a 32-bit integer, got " + Quote(word));
        return *v;
    };
    if (action == "get") {
        const std::string_view key = PopWord(rest);
        const std::string_view fallback = PopWord(rest);
        if (key.empty()) throw CommandError("usage: store get KEY [DEFAULT]");
        NoMoreWords(rest, "store get KEY [DEFAULT]");
        // Without DEFAULT the fallback is 0, so an unset key and a stored 0 look alike; "store
        // has" tells them apart.
        return Json(store.GetInt(key, fallback.empty() ? 0 : intValue(fallback, "store get KEY [DEFAULT]")));
    }
    if (action == "set") {
        const std::string_view key = PopWord(rest);
        const std::string_view value = PopWord(rest);
        // Testing the last word covers both: when the key is missing the value is empty too.
        if (value.empty()) throw CommandError("usage: store set KEY VALUE");
        NoMoreWords(rest, "store set KEY VALUE");
        store.SetInt(key, intValue(value, "store set KEY VALUE"));
        return std::nullopt;
    }
    if (action == "has") {
        const std::string_view key = PopWord(rest);
        if (key.empty()) throw CommandError("usage: store has KEY");
        NoMoreWords(rest, "store has KEY");
        return Json(store.HasKey(key));
    }
    if (action == "delete-all") {
        NoMoreWords(rest, "store delete-all");
        store.DeleteAll();
        return std::nullopt;
    }
    if (action == "flush") {
        NoMoreWords(rest, "store flush");
        store.Flush();
        return std::nullopt;
    }
    throw CommandError("usage: store get KEY [DEFAULT] | store set KEY VALUE | store has KEY | store delete-all | store flush");
}

// --- Input ----------------------------------------------------------------------------------

std::optional<Console::Value> Console::Stick(Command& c) {
    std::string_view rest = c.rest;
    const std::string_view hWord = PopWord(rest);
    const std::string_view vWord = PopWord(rest);
    if (vWord.empty()) throw CommandError("usage: stick H V");
    NoMoreWords(rest, "stick H V");
    platform::Vec2 value(static_cast<float>(Number(hWord, "stick H V")), static_cast<float>(Number(vWord, "stick H V")));
    // Pulls the value back to length 1 and keeps its direction: "stick 3 4" has length 5 and
    // becomes 0.6, 0.8. Shorter values pass unchanged, and the zero vector never reaches the
    // division.
    if (const float length = value.Length(); length > 1) value = value * (1 / length);
    // The value is held for later frames until another stick command replaces it; "stick 0 0"
    // holds the centre and does not let go.
    _stick = value;
    ApplyStick();
    return std::nullopt;
}

// Feeds the held value to the scene's joystick, or to the controller stick in the input when the
// scene has none. It runs on the stick command and before every frame, so it must be harmless to
// repeat.
void Console::ApplyStick() {
    // Until the first stick command nothing is touched, and other sources of input keep working.
    if (!_stick) return;
    platform::Joystick* joystick = _stickTarget.get();
    if (!joystick || joystick->destroyPending() || !joystick->isActiveAndEnabled()) {
        // Scene loads replace the joystick: the held value moves to the new one.
        joystick = _world.FindComponent<platform::Joystick>(/*includeInactive=*/false);
        if (!joystick) joystick = _world.FindComponent<platform::Joystick>();
        // Remembered so that later frames skip the search while this joystick stays enabled. The
        // result may be null, and then the next frame searches again.
        _stickTarget = joystick;
    }
    if (joystick) {
        if (_stickFedToInput) {
            // A joystick has appeared after the value went to the controller. That one is cleared
            // once, so the same push does not reach the game by two ways.
            _world.input().SetControllerStick({});
            _stickFedToInput = false;
        }
        // Sets the value only when it differs, so an unchanged stick causes no repeated SetValue
        // calls.
        if (!(joystick->value() == *_stick)) joystick->SetValue(*_stick);
    } else {
        _world.input().SetControllerStick(*_stick);
        // Records that the controller stick holds our value, so the branch above clears it only
        // when it was set here.
        _stickFedToInput = true;
    }
}

std::optional<Console::Value> Console::Press(Command& c) {
    if (c.rest.empty()) throw CommandError("usage: press NAME");
    // Names may be shared, for instance by a button in a hidden panel and one on show, so the loop
    // below presses the first that can be clicked and ignores the rest.
    const auto named = Named(c.rest);
    if (named.empty()) throw CommandError("press: no object named " + Quote(c.rest));
    for (platform::SceneObject* o : named)
        if (auto* button = o->GetComponent<platform::Button>(); button && button->clickable()) {
            button->Click();
            return std::nullopt;
        }
    // Reached when the name exists but no object of that name can be clicked now, which is a
    // different answer from an unknown name.
    throw CommandError("press: " + Quote(c.rest) + " has no active, interactable button");
}

std::optional<Console::Value> Console::Key(Command& c) {
    std::string_view rest = c.rest;
    const std::string_view name = PopWord(rest);
    const std::string_view state = PopWord(rest);
    if (state.empty()) throw CommandError("usage: key NAME down|up");
    NoMoreWords(rest, "key NAME down|up");
    if (state != "down" && state != "up") throw CommandError("key NAME down|up: expected down or up, got " + Quote(state));
    // The input decides which names are valid. On refusal the list of keys is built from its own
    // enum, so the message follows when keys are added before Count.
    if (!_world.input().SetKey(name, state == "down")) {
        std::string known;
        for (size_t k = 0; k < static_cast<size_t>(platform::Input::Key::Count); ++k)
            known.append(k ? " " : "").append(platform::Input::KeyName(static_cast<platform::Input::Key>(k)));
        throw CommandError("unknown key " + Quote(name) + " (the keys are: " + known + ")");
    }
    return std::nullopt;
}

// --- Widgets --------------------------------------------------------------------------------

std::optional<Console::Value> Console::Text(Command& c) {
    if (c.rest.empty()) throw CommandError("usage: text NAME");
    const auto named = Named(c.rest);
    if (named.empty()) throw CommandError("text: no object named " + Quote(c.rest));
    const platform::Text* found = nullptr;
    // Keeps the first text found and replaces it only when that one is inactive and a later one is
    // active. With an inactive, an active and another active label of one name, the second is
    // read; if all are inactive, the first.
    for (platform::SceneObject* o : named)
        if (auto* t = o->GetComponent<platform::Text>(); t && (!found || (o->activeInHierarchy() && !found->object().activeInHierarchy())))
            found = t;
    if (!found) throw CommandError("text: " + Quote(c.rest) + " has no text widget");
    return Json(found->text);
}

// --- Log ------------------------------------------------------------------------------------

std::optional<Console::Value> Console::Log(Command& c) {
    NoMoreWords(c.rest, "log");
    // Starts as an array, so an empty log answers [] and not a missing value.
    Value lines = Value::array();
    // The lines are moved into the answer, which avoids copying their text.
    for (auto& line : _log.Drain()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace app
