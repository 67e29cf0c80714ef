/*
 * Builds the text that names a listener in log lines. The cast goes sideways from this interface
 * to Component, and the C++ type name stands in when the class has no registry info.
 */
#include "core/events/IClientEventListener.h"

#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

namespace game {

std::string IClientEventListener::ListenerText() const {
    if (auto* c = dynamic_cast<const platform::Component*>(this)) {
        const platform::ComponentInfo* info = c->info();
        return c->object().name() + " (" + (info ? info->name : std::string(typeid(*c).name())) + ")";
    }
    return typeid(*this).name();
}

}  // namespace game
