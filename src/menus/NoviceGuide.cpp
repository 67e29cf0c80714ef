#include "menus/NoviceGuide.h"

#include "core/StoredSettings.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/World.h"

namespace game {

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

constexpr int kGuideFinished = 1;

}  // namespace

void NoviceGuide::Describe(platform::Describer<NoviceGuide>& d) {
    d.Field("btn1", &NoviceGuide::btn1);
    d.Field("btn2", &NoviceGuide::btn2);
    d.Field("head1", &NoviceGuide::head1);
    d.Field("head2", &NoviceGuide::head2);
    d.Operation("Btn1", &NoviceGuide::Btn1);
    d.Operation("Btn2", &NoviceGuide::Btn2);
}

void NoviceGuide::Btn1() {
    SetActive(btn1, false);
    SetActive(head1, false);
    SetActive(btn2, true);
    SetActive(head2, true);
}

void NoviceGuide::Btn2() {
    object().SetActive(false);
    world().store().SetInt(StoredSettings::NoviceGuide, kGuideFinished);
    // At once: a finished guide that never reached the disk would wipe every stored setting,
    // purchases included, at the next start.
    world().store().Flush();
}

}  // namespace game
