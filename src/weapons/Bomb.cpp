#include "weapons/Bomb.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void Bomb::Start() {
    if (platform::SceneObject* first = object().GetChild(0)) _bombs.emplace_back(first);
    StartRoutine(Check());
}

platform::Routine Bomb::Check() {
    for (;;) {
        // A wait never resumes in the frame it began, so a zero interval checks once a frame.
        co_await platform::WaitSeconds(_timerCheck);
        for (const auto& watched : _bombs)
            if (platform::SceneObject* o = watched.get(); o && !o->activeSelf()) o->SetActive(true);
    }
}

void Bomb::Describe(platform::Describer<Bomb>& d) {
    d.Field("_timerCheck", &Bomb::_timerCheck).Positive().Field("_bombs", &Bomb::_bombs);
}

}  // namespace game
