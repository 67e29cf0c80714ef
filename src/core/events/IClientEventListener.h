#pragma once
// Something that reacts to client events (the service facade, the advert screen). A listener
// registers with EventManager and must unregister before it is destroyed: registrations
// outlive scene loads.

#include <any>
#include <string>
#include <vector>

#include "core/events/ClientEventType.h"

namespace game {

// The arguments of one client event (empty for every event the game sends today).
using ClientEventParams = std::vector<std::any>;

class IClientEventListener {
public:
    virtual ~IClientEventListener() = default;
    // Called by EventManager::DispatchClientEvent for each type the listener registered.
    virtual void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) = 0;
    // How the listener appears in log lines; a component shows as "object (Class)".
    virtual std::string ListenerText() const;
};

}  // namespace game
