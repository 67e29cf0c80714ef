#pragma once
// A parameterless handler bound to an object: one operation of one object, or a free function.
// Two actions are equal when they name the same operation of the same object, so a freshly
// bound action removes an earlier subscription of the same handler from an ActionList.
//
//   GameManager::AllDeathEnemy.Add(game::Action::Bind<&UIManager::Next>(*this));
//
// The target is held as a weak handle: an action whose object has been destroyed does nothing
// when invoked (its owner should have left the list in OnDisable; this only keeps a late call
// from reaching freed memory).

#include <type_traits>

#include "platform/scene/Ref.h"

namespace game {

class Action {
public:
    Action() = default;

    // Method: a parameterless member function of T (T derives platform::Handled, as every
    // component and scene object does).
    template <auto Method, class T>
        requires std::is_member_function_pointer_v<decltype(Method)> && std::is_base_of_v<platform::Handled, T>
    static Action Bind(T& target) {
        Action a;
        a._target = &target;
        a._key = target.handleKey();
        a._invoke = [](void* t) { (static_cast<T*>(t)->*Method)(); };
        return a;
    }

    // A free function (or a static member); it has no object to outlive.
    static Action Of(void (*function)()) {
        Action a;
        a._function = function;
        return a;
    }

    // Calls the handler unless its object is gone; an empty action does nothing.
    void operator()() const {
        if (_function) {
            _function();
        } else if (_invoke && platform::HandleTable::Alive(_key)) {
            _invoke(_target);
        }
    }

    explicit operator bool() const { return _function != nullptr || _invoke != nullptr; }
    // The handler's object is still alive (always true for a free function).
    bool alive() const { return _function != nullptr || (_invoke && platform::HandleTable::Alive(_key)); }

    // Same operation (the trampoline is one per method) of the same object.
    bool operator==(const Action& o) const {
        return _function == o._function && _invoke == o._invoke && _target == o._target && _key == o._key;
    }

private:
    void* _target = nullptr;
    platform::HandleTable::Key _key;
    void (*_invoke)(void*) = nullptr;
    void (*_function)() = nullptr;
};

}  // namespace game
