#include "platform/ui/Popup.h"

#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void Popup::Close() {
    // A binding may close the pop-up and so edit this list: walk it as it stood.
    const std::vector<Button::Binding> bindings = close;
    for (const Button::Binding& b : bindings) Button::Run(b, object());
}

void Popup::Describe(Describer<Popup>& d) {
    d.Field("close", &Popup::close);
    d.Operation("Close", &Popup::Close);
}

}  // namespace platform
