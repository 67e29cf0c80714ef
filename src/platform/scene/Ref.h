#pragma once
// Weak handles between scene objects. Every scene object and component owns a slot in one
// process-wide table; the slot's generation moves on when its owner is destroyed, so a
// handle kept anywhere simply reads as null afterwards (no dangling pointer, no ownership).

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/math/Prefetch.h"

namespace platform {

class HandleTable {
public:
    struct Key {
        uint32_t slot = 0;
        uint32_t generation = 0;  // 0 is never a live generation
        bool operator==(const Key&) const = default;
    };

    static Key Acquire();
    static void Release(Key key);
    static bool Alive(Key key) {
        const auto& s = slots();
        return key.generation != 0 && key.slot < s.size() && s[key.slot] == key.generation;
    }
    // Asks for the memory an Alive(key) will read, ahead of a walk that checks many keys. Forced
    // inline: GCC drops an out-of-line part whose only effect is a prefetch.
    [[gnu::always_inline]] static void Prefetch(Key key) {
        const auto& s = slots();
        if (key.slot < s.size()) __builtin_prefetch(s.data() + key.slot);
    }
    // Slots held now, one for each live thing a Ref can point at (objects, components and the
    // rest); a run that leaks none of them holds it flat.
    static size_t liveCount() { return slots().size() - freeSlots().size(); }

private:
    // Made by the first Acquire, so the table outlives every handled thing. Inline: every Ref
    // read asks for it.
    static std::vector<uint32_t>& slots() {
        static std::vector<uint32_t> s;
        return s;
    }
    static std::vector<uint32_t>& freeSlots();
};

// Base of everything a Ref can point at. Copying takes a fresh slot: a copy is a new thing.
class Handled {
public:
    Handled() : _key(HandleTable::Acquire()) {}
    Handled(const Handled&) : _key(HandleTable::Acquire()) {}
    Handled& operator=(const Handled&) { return *this; }
    ~Handled() {
        if (!_sharesKey) HandleTable::Release(_key);
    }

    HandleTable::Key handleKey() const { return _key; }

protected:
    // Lets a part share its owner's lifetime (a transform lives and dies with its object).
    explicit Handled(HandleTable::Key shared) : _key(shared), _sharesKey(true) {}

private:
    HandleTable::Key _key;
    bool _sharesKey = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target) _key = target->handleKey();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return HandleTable::Alive(_key) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void Reset() { *this = Ref(); }
    // Asks the cache for the handle's slot and `bytes` (at least one) of the target from
    // `offset` on, whether or not it is still alive: a hint read ahead of a call that will
    // check it (a read ahead of freed memory faults nothing).
    [[gnu::always_inline]] void Prefetch(size_t offset, size_t bytes) const {
        HandleTable::Prefetch(_key);
        if (_ptr) PrefetchBytes(reinterpret_cast<const char*>(_ptr) + offset, bytes);
    }

private:
    T* _ptr = nullptr;
    HandleTable::Key _key;
};

}  // namespace platform
