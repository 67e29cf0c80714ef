#pragma once
// The process-wide hub of client events: the service facade dispatches, screen objects listen.
// Reached only through Instance(); registrations outlive scene loads, so every listener
// unregisters when it is destroyed.

#include <map>
#include <vector>

#include "core/events/ClientEventType.h"
#include "core/events/IClientEventListener.h"
#include "core/globals/GlobalObject.h"

namespace game {

class EventManager : public GlobalObject<EventManager> {
public:
    // Appends the listener to the type's list; a listener already there stays once and a
    // debug line says so.
    void RegisterClientEventListener(ClientEventType type, IClientEventListener* listener);
    // Removes the listener's registration for the type; silently nothing when there is none.
    void UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener);
    // Calls every listener of the type, the most recently registered first.
    void DispatchClientEvent(ClientEventType type, const ClientEventParams& param = {});

    // The listeners of a type in registration order (empty when none).
    const std::vector<IClientEventListener*>& Listeners(ClientEventType type) const;

protected:
    EventManager() = default;

private:
    std::map<ClientEventType, std::vector<IClientEventListener*>> _clientEventListener;
};

}  // namespace game
