#pragma once
// Marks a pop-up panel (pause, settings, a finish panel, a shop). While one is active in the
// hierarchy, the topmost of them (the last drawn) holds the keyboard's and controller's focus
// among its own buttons, and back (Escape, a controller's B) runs its close bindings, the
// same operations the panel's own close button calls.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/ui/Button.h"

namespace platform {

class Popup final : public Component {
public:
    std::vector<Button::Binding> close;  // empty: back leaves the pop-up open

    // Called by the focus navigation on back; runs the close bindings in order.
    void Close();

    static void Describe(Describer<Popup>& d);
};

}  // namespace platform
