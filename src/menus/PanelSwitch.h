#pragma once
// Shows and hides one panel from a button (the home screen's shop and upgrade panels). Each
// button binds to its own PanelSwitch by target, so one screen holds as many as it has panels.

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class PanelSwitch final : public platform::Component {
public:
    platform::Ref<platform::SceneObject> target;  // the panel; nothing happens while it is gone

    void Open();
    void Close();
    void Toggle();

    static void Describe(platform::Describer<PanelSwitch>& d);
};

}  // namespace game
