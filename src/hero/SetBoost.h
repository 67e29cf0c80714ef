#pragma once
// What one boost pickup gives, authored on its template inside the `Boost` component. Only the
// part its kind reads matters: `ult` for Ult, `heal` for Heal, `timerBuff` for Flamethrower and
// Immortal.

#include "hero/TypeOfBoost.h"
#include "platform/scene/Describable.h"

namespace game {

struct SetBoost {
    struct Ult {
        float amount = 0.2f;  // fraction of the ultimate bar added
        static void Describe(platform::Describer<Ult>& d);
    };
    struct Heal {
        float amount = 0;  // health restored
        static void Describe(platform::Describer<Heal>& d);
    };

    TypeOfBoost typeOfboost = TypeOfBoost::Ult;
    Ult ult;
    Heal heal;
    float timerBuff = 0;  // seconds a flamethrower or shield lasts, counted in whole seconds
    float lifeTime = 0;   // authored, read by nothing: the spawner decides how long a pickup lies

    static void Describe(platform::Describer<SetBoost>& d);
};

}  // namespace game
