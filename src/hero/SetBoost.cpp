/*
 * Names the fields of a boost pickup for the describer; Ult and Heal describe themselves, so each
 * keeps its own "amount" nested under "ult" or "heal".
 */
#include "hero/SetBoost.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void SetBoost::Ult::Describe(platform::Describer<Ult>& d) { d.Field("amount", &Ult::amount); }

void SetBoost::Heal::Describe(platform::Describer<Heal>& d) { d.Field("amount", &Heal::amount); }

void SetBoost::Describe(platform::Describer<SetBoost>& d) {
    d.Field("typeOfboost", &SetBoost::typeOfboost)
        .Field("ult", &SetBoost::ult)
        .Field("heal", &SetBoost::heal)
        .Field("timerBuff", &SetBoost::timerBuff)
        .Field("lifeTime", &SetBoost::lifeTime);
}

}  // namespace game
