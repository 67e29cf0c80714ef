/*
 * Keeps subscribers in a shared vector that is replaced, not edited, so a dispatch in progress
 * keeps walking the vector it started with.
 */
#include "core/dispatch/ActionList.h"

#include <algorithm>

namespace game {

void ActionList::Add(const Action& action) {
    auto next = _handlers ? std::make_shared<std::vector<Action>>(*_handlers) : std::make_shared<std::vector<Action>>();
    next->push_back(action);
    _handlers = std::move(next);
}

void ActionList::Remove(const Action& action) {
    if (!_handlers) return;
    auto it = std::find(_handlers->rbegin(), _handlers->rend(), action);
    if (it == _handlers->rend()) return;
    auto next = std::make_shared<std::vector<Action>>(*_handlers);
    // Turns the reverse iterator into a forward index. With handlers A, B, A, removing A finds the
    // last one: the distance to rend is 3, less 1 gives index 2, so the first A stays.
    next->erase(next->begin() + (std::distance(it, _handlers->rend()) - 1));
    _handlers = next->empty() ? nullptr : std::shared_ptr<const std::vector<Action>>(std::move(next));
}

void ActionList::Clear() { _handlers.reset(); }

void ActionList::Invoke() const {
    if (!_handlers) return;
    const auto snapshot = _handlers;  // keeps this list alive even if a handler swaps a new one in
    for (const Action& a : *snapshot) a();
}

bool ActionList::Contains(const Action& action) const {
    return _handlers && std::find(_handlers->begin(), _handlers->end(), action) != _handlers->end();
}

}  // namespace game
