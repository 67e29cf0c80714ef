#pragma once
// A multicast notification: an ordered list of parameterless handlers (AllDeathEnemy,
// DeadHero, the frame dispatcher's onUpdate). Handlers join in OnEnable and leave in OnDisable.
//
// The list is immutable once published: Add and Remove build a new list and swap it in, and
// Invoke walks the list it found when it began. So a handler that joins or leaves during a
// dispatch takes effect from the next dispatch, and dispatching allocates nothing.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/dispatch/Action.h"

namespace game {

class ActionList {
public:
    // Appends; the same handler may be in the list more than once and is then called as often.
    void Add(const Action& action);
    // Removes the last subscription equal to `action`; nothing when there is none.
    void Remove(const Action& action);
    void Clear();

    // Calls every handler once, in subscription order.
    void Invoke() const;

    size_t size() const { return _handlers ? _handlers->size() : 0; }
    bool empty() const { return size() == 0; }
    bool Contains(const Action& action) const;

private:
    std::shared_ptr<const std::vector<Action>> _handlers;  // null while empty
};

}  // namespace game
