/*
 * Shows, hides or flips the one panel that target refers to, and does nothing when target is
 * empty.
 */
#include "menus/PanelSwitch.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"

namespace game {

void PanelSwitch::Describe(platform::Describer<PanelSwitch>& d) {
    d.Field("target", &PanelSwitch::target);
    d.Operation("Open", &PanelSwitch::Open);
    d.Operation("Close", &PanelSwitch::Close);
    d.Operation("Toggle", &PanelSwitch::Toggle);
}

void PanelSwitch::Open() {
    if (auto* panel = target.get()) panel->SetActive(true);
}

void PanelSwitch::Close() {
    if (auto* panel = target.get()) panel->SetActive(false);
}

void PanelSwitch::Toggle() {
    // Flips the panel's own active flag, so it stays right when something else, such as
    // Shop::Close, hid the panel.
    if (auto* panel = target.get()) panel->SetActive(!panel->activeSelf());
}

}  // namespace game
