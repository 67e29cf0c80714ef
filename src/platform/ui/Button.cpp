/*
 * Turns a click into calls: Click() passes each binding to Run() and then calls the code
 * listeners. Run() resolves an operation name through the registry and logs what it cannot resolve
 * or what throws a std::exception. The codec at the end converts the binding list to and from Json
 * and remaps its targets; ReadBinding() rejects bad content with a FieldError that names the
 * field, and Read() adds the list index.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <exception>

#include "platform/io/Log.h"
#include "platform/media/Audio.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

bool Button::clickable() const { return interactable && isActiveAndEnabled(); }

void Button::Click() {
    if (!clickable()) return;
    // Sounded before the bindings run, which may take the button and its canvas away.
    const Canvas* root = nullptr;
    // The walk goes on past the first Canvas it meets, so the outermost one wins and a nested
    // canvas's sound is ignored.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->object().GetComponent<Canvas>()) root = c;
    if (root && !root->clickSound.empty() && inWorld())
        world().audio().Play(root->clickSound, root->clickVolume, object().id());
    // Bindings and listeners may edit the button (or deactivate it) while it is clicked; each
    // list is walked as it stood when the click began.
    std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) Run(b, object());
    // Copied only after the bindings ran, so listeners they added or removed already count for
    // this click; changes made by a listener count from the next one.
    auto listeners = _listeners;
    for (auto& l : listeners) l.fn();
}

void Button::Run(const Binding& b, const SceneObject& from) {
    const Registry& registry = Registry::Instance();
    const std::string& name = from.name();
    try {
        // The whole name is tried as a static operation first, so a static one wins over a
        // component operation spelled the same.
        if (const StaticOperationInfo* op = registry.FindOperation(b.operation)) {
            op->call(b.argument);
            return;
        }
        // Splitting at the last dot lets a class name contain dots: "A.B.Open" gives class "A.B"
        // and operation "Open". Without a dot cls stays null and the name is reported as unknown.
        size_t dot = b.operation.rfind('.');
        const ComponentInfo* cls =
            dot == std::string::npos ? nullptr : registry.FindComponent(std::string_view(b.operation).substr(0, dot));
        const OperationInfo* op = cls ? cls->FindOperation(std::string_view(b.operation).substr(dot + 1)) : nullptr;
        if (!op) {
            log::Error("button \"{}\": no operation \"{}\"", name, b.operation);
            return;
        }

        // cls cannot be null from here on, because op is only found through it.
        auto carrying = [cls](const SceneObject& o) -> Component* {
            for (auto& c : o.components())
                if (!c->destroyPending() && cls->is(*c)) return c.get();
            return nullptr;
        };
        Component* target = nullptr;
        // A set target is searched alone; if it lacks the class, the binding fails rather than
        // falling back to the rest of the world.
        if (b.target) {
            target = carrying(*b.target);
        } else if (from.world()) {
            // Remembers the first inactive carrier while the loop looks for an active one. With A
            // inactive and B active after it, B is called; with A alone, A is.
            Component* inactive = nullptr;
            for (SceneObject* o : from.world()->objects()) {
                if (o->destroyPending()) continue;
                Component* c = carrying(*o);
                if (!c) continue;
                if (o->activeInHierarchy()) {
                    target = c;
                    break;
                }
                if (!inactive) inactive = c;
            }
            if (!target) target = inactive;
        }
        if (!target) {
            log::Error("button \"{}\": no {} for \"{}\"{}", name, cls->name, b.operation,
                       b.target ? " on \"" + b.target->name() + "\"" : std::string());
            return;
        }
        op->call(target, b.argument);
    } catch (const std::exception& e) {
        log::Error("button \"{}\": \"{}\" failed: {}", name, b.operation, e.what());
    }
}

uint32_t Button::AddListener(std::function<void()> listener) {
    // Ids count up from 1 and are not reused after a removal, short of the counter wrapping, so an
    // old id does not remove a newer listener.
    uint32_t id = _nextListener++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(uint32_t id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::Describe(Describer<Button>& d) {
    d.Field("interactable", &Button::interactable);
    d.Field("onClick", &Button::onClick);
    d.Operation("Click", &Button::Click);
}

// --- onClick as content writes it ------------------------------------------------------------

Json Codec<std::vector<Button::Binding>>::Write(const std::vector<Button::Binding>& v) {
    // Empty arguments and null targets are left out, and Read() restores them as the defaults of a
    // Binding. Even a single binding is written as an array.
    Json a = Json::array();
    for (const auto& b : v) {
        Json o = {{"operation", b.operation}};
        if (!b.argument.empty()) o["argument"] = b.argument;
        if (b.target) o["target"] = Codec<Ref<SceneObject>>::Write(b.target);
        a.push_back(std::move(o));
    }
    return a;
}

namespace {

Button::Binding ReadBinding(const Json& j, const ValueContext& ctx) {
    Button::Binding b;
    if (j.is_string()) {
        b.operation = j.get<std::string>();
    } else if (j.is_object()) {
        // Going through the keys present, instead of looking up the known ones, is what lets a
        // misspelled key be refused.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Json& v = it.value();
            if (it.key() == "operation") {
                if (!v.is_string()) throw FieldError(std::string("operation: expected a string, got ") + JsonKindName(v));
                b.operation = v.get<std::string>();
            } else if (it.key() == "argument") {
                if (v.is_string()) b.argument = v.get<std::string>();
                else if (v.is_number() || v.is_boolean()) b.argument = v.dump();
                else if (!v.is_null())
                    throw FieldError(std::string("argument: expected text, a number or true/false, got ") + JsonKindName(v));
            } else if (it.key() == "target") {
                try {
                    Codec<Ref<SceneObject>>::Read(v, b.target, ctx);
                } catch (const FieldError& e) {
                    throw FieldError(std::string("target: ") + e.what());
                }
            } else {
                throw FieldError(it.key() + ": no such field");
            }
        }
    } else {
        throw FieldError(std::string("expected an operation name or {\"operation\": ...}, got ") + JsonKindName(j));
    }
    // Catches both an empty string and an object without an "operation" key.
    if (b.operation.empty()) throw FieldError("operation: missing or empty");
    return b;
}

}  // namespace

void Codec<std::vector<Button::Binding>>::Read(const Json& j, std::vector<Button::Binding>& v,
                                               const ValueContext& ctx) {
    // Filled apart from v, so a failure partway leaves the caller's list as it was. Null content
    // gives an empty list.
    std::vector<Button::Binding> out;
    if (j.is_null()) {
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                out.push_back(ReadBinding(j[i], ctx));
            } catch (const FieldError& e) {
                // The index counts from 0: a nameless second entry reads "[1]: operation: missing
                // or empty".
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    } else {
        out.push_back(ReadBinding(j, ctx));
    }
    v = std::move(out);
}

void Codec<std::vector<Button::Binding>>::Remap(std::vector<Button::Binding>& v, const RefMap& map) {
    for (auto& b : v) Codec<Ref<SceneObject>>::Remap(b.target, map);
}

}  // namespace platform
