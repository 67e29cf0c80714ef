#pragma once
// A control that calls operations when clicked: those bound to it in content (onClick), then
// the listeners code added. The Canvas clicks it when a press and its release fall on it; the
// console and code may call Click directly. A click does nothing unless the button is enabled,
// interactable and its object active in the hierarchy; one that does sounds its root canvas's
// click sound first.
//
// A binding names an operation as the registry knows it: a static operation by its full name
// ("UIManager.TapToStart"), else an operation of a component class, "Class.Operation", called
// on that class's component of the binding's target object, or, without a target, of the first
// live object carrying the class (one active in the hierarchy preferred). The argument is the
// text the operation reads ("" for none). A binding that resolves to nothing, or whose call
// fails, logs one error line naming the button and the operation; the other bindings still run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Codec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class Button final : public Component {
public:
    struct Binding {
        std::string operation;     // "Class.Operation" or a static operation's name
        std::string argument;      // as typed on the console; "" for none
        Ref<SceneObject> target;   // whose component is called; null: the first carrying the class
    };

    bool interactable = true;
    std::vector<Binding> onClick;

    Button() = default;
    // A copy (template instantiation) takes the authored fields, not the code listeners.
    Button(const Button& other) : Component(other), interactable(other.interactable), onClick(other.onClick) {}

    // Called by the Canvas on a press-release over the button, by the console, by code.
    void Click();
    // Enabled, interactable, and active in the hierarchy.
    bool clickable() const;

    // Code listeners run after the bindings; the id removes one. They live as long as the
    // button; a listener that captures another object must be removed before that object goes.
    uint32_t AddListener(std::function<void()> listener);
    void RemoveListener(uint32_t id);
    void RemoveAllListeners() { _listeners.clear(); }

    // Runs one binding as a click of a control on `from` would (the pop-ups' close bindings,
    // the canvas's start bindings): errors are log lines naming `from` and the operation.
    static void Run(const Binding& binding, const SceneObject& from);

    static void Describe(Describer<Button>& d);

private:

    struct Listener {
        uint32_t id;
        std::function<void()> fn;
    };
    std::vector<Listener> _listeners;
    uint32_t _nextListener = 1;
};

// onClick reads one binding or a list: a name ("UIManager.TapToStart"), or an object
// {"operation": ..., "argument": ..., "target": ...} whose argument may be text, a number
// or true/false.
template <>
struct Codec<std::vector<Button::Binding>> {
    static Json Write(const std::vector<Button::Binding>& v);
    static void Read(const Json& j, std::vector<Button::Binding>& v, const ValueContext& ctx);
    static void Remap(std::vector<Button::Binding>& v, const RefMap& map);
};

}  // namespace platform
