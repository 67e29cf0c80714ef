#include "core/events/EventManager.h"

#include <algorithm>

#include "platform/io/Log.h"

namespace game {

namespace {

std::string_view MemberName(ClientEventType type) {
    const auto i = static_cast<size_t>(type);
    const auto& names = platform::EnumNames<ClientEventType>::names;
    return i < names.size() ? names[i] : std::string_view("?");
}

}  // namespace

void EventManager::RegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    if (!listener) return;
    auto& list = _clientEventListener[type];
    if (std::find(list.begin(), list.end(), listener) != list.end()) {
        platform::log::Debug("The listener({}) has been registered for Client Event({}).",
                             listener ? listener->ListenerText() : std::string("null"), MemberName(type));
        return;
    }
    list.push_back(listener);
}

void EventManager::UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    auto& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), listener); at != list.end()) list.erase(at);
}

void EventManager::DispatchClientEvent(ClientEventType type, const ClientEventParams& param) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    const size_t count = it->second.size();
    // Backwards over the count taken at the start, re-reading the list at each step, so that a
    // listener leaving inside its handler skips nobody. A handler may also remove listeners
    // further down; their places are then gone and are passed over.
    for (size_t i = count; i-- > 0;) {
        const auto& list = _clientEventListener[type];
        if (i >= list.size()) continue;
        if (IClientEventListener* listener = list[i]) listener->OnClientEventHandler(type, param);
    }
}

const std::vector<IClientEventListener*>& EventManager::Listeners(ClientEventType type) const {
    static const std::vector<IClientEventListener*> none;
    auto it = _clientEventListener.find(type);
    return it == _clientEventListener.end() ? none : it->second;
}

}  // namespace game
