/*
 * Forwards the per-frame Update to a static subscriber list, but only while UIManager::PlayGame is
 * true. With several instances enabled, each one's Update would invoke the whole shared list.
 */
#include "core/dispatch/UpdateManager.h"

#include "round/UIManager.h"

namespace game {

ActionList UpdateManager::onUpdate;

void UpdateManager::AddAction(std::initializer_list<Action> actions) {
    for (const Action& a : actions) onUpdate.Add(a);
}

void UpdateManager::RemoveAction(std::initializer_list<Action> actions) {
    for (const Action& a : actions) onUpdate.Remove(a);
}

void UpdateManager::ClearEvent() { onUpdate.Clear(); }

void UpdateManager::Update() {
    if (UIManager::PlayGame && !onUpdate.empty()) onUpdate.Invoke();
}

void UpdateManager::OnDisable() { ClearEvent(); }

}  // namespace game
